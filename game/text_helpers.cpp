#include "game/text_helpers.h"

std::string TrimTrailingBlanks(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return std::string(text.substr(0, end));
}

char UpperLetters(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperLetters(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperLetters(c);
    return out;
}
