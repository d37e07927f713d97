// A text field of exactly N characters.
//
// Drop files carry many fields of a fixed width (a city of 24 characters, a
// password of 12, ...). Whatever is stored is padded on the right with blanks
// or cut to the width, on every assignment, and the field is written back with
// its full width. Making the width part of the type means no caller can store
// a value that breaks the rule.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t N>
class FixedText {
public:
    FixedText() : text_(N, ' ') {}
    FixedText(std::string_view value) { assign(value); }  // NOLINT: implicit on purpose
    FixedText(const char* value) { assign(value); }       // NOLINT
    FixedText(const std::string& value) { assign(value); } // NOLINT

    FixedText& operator=(std::string_view value) { assign(value); return *this; }
    FixedText& operator=(const std::string& value) { assign(value); return *this; }
    FixedText& operator=(const char* value) { assign(value); return *this; }

    // The full-width text, trailing blanks included.
    const std::string& str() const { return text_; }
    operator const std::string&() const { return text_; }  // NOLINT
    static constexpr std::size_t width() { return N; }

    bool operator==(std::string_view other) const { return text_ == other; }

private:
    void assign(std::string_view value) {
        text_.assign(value.substr(0, N));
        text_.resize(N, ' ');
    }
    std::string text_;
};
