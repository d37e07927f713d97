/*
 * Changes letter case and cuts blanks or ranges out of text, one byte at a time. The string forms
 * build a new string and leave the given view alone. UpperCp437 tries its table first and falls
 * back to UpperAscii, while NameCase trims before it looks at letters.
 */
#include "session/text_helpers.h"

#include <algorithm>

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = UpperAscii(c);
    return upper;
}

namespace {

// Code page 437 small letters and their capitals.
constexpr unsigned char Cp437Pairs[][2] = {
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x87, 0x80},  // ç Ç
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
    {0xE5, 0xE4},  // σ Σ
    {0xED, 0xE8},  // φ Φ
};

}  // namespace

char UpperCp437(char c) {
    // Where char is signed, 0x81 would read as -127 and match nothing in the table.
    const auto byte = static_cast<unsigned char>(c);
    for (const auto& pair : Cp437Pairs)
        if (byte == pair[0]) return static_cast<char>(pair[1]);
    return UpperAscii(c);
}

std::string UpperCp437(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = UpperCp437(c);
    return upper;
}

std::string TrimRight(std::string_view text, bool nulsToo) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || (nulsToo && text[end - 1] == '\0'))) --end;
    return std::string(text.substr(0, end));
}

std::string TrimBoth(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    // Without this, substr would throw for a text that is empty or all blanks.
    if (first == std::string_view::npos) return "";
    std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string NameCase(std::string_view text) {
    std::string name = TrimBoth(text);
    if (!name.empty()) name[0] = UpperAscii(name[0]);
    const std::size_t length = name.size();
    std::size_t i = 1;
    while (i < length) {
        const char c = name[i];
        if (c == '.' || c == '\'' || c == ' ') {
            if (i + 1 < length) name[i + 1] = UpperAscii(name[i + 1]);
            // Skips the letter just made a capital, which the next pass would make small again: in
            // "o'BRIEN" the B stays and RIEN becomes "rien".
            i += 2;
            continue;
        }
        name[i] = LowerAscii(c);
        ++i;
    }
    return name;
}

std::string CutRange(std::string_view text, int first, int last) {
    if (first < 1) first = 1;
    if (last < first) return std::string(text);
    const int length = static_cast<int>(text.size());
    // The min keeps a `first` past the end from running beyond the text; then the whole text
    // stays.
    std::string result(text.substr(0, std::min(first - 1, length)));
    // Being 1-based, `last` is also the 0-based offset of the character after it: "abcdef" cut
    // from 2 to 4 gives "a" plus "ef".
    if (last < length) result.append(text.substr(static_cast<std::size_t>(last)));
    return result;
}
