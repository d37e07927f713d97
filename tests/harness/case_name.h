// Names for the cases of a parameterised test, made from the text that
// describes each: "6 straight to 4" becomes "6StraightTo4".
#pragma once

#include <string>
#include <string_view>

inline std::string CaseName(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (char c : text) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            wordStart = true;
            continue;
        }
        if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        name += c;
        wordStart = false;
    }
    return name.empty() ? "Case" : name;
}
