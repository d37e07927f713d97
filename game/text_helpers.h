// Small text helpers of the game.
#pragma once

#include <string>
#include <string_view>

// The text with trailing blanks removed.
std::string TrimTrailingBlanks(std::string_view text);

// Letters a to z made A to Z; every other byte stays.
std::string UpperLetters(std::string_view text);
char UpperLetters(char c);
