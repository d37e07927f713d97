// "@X" colour codes and "@" macros inside texts.
#pragma once

#include <string>
#include <string_view>

// Writes the text on both sides, interpreting codes and macros.
void WriteCoded(std::string_view text);

// The value of one macro given with both "@" signs; runs its action first.
std::string ExpandMacro(std::string_view macro);
