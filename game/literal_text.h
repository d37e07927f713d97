// Showing a text exactly as it is: no "@" colour codes or macros are taken
// from it, and control bytes are shown as "?", so text that came from a
// caller (a name in the high-score list) can neither recolour nor drive
// another caller's terminal.
#pragma once

#include <string>
#include <string_view>

// The text with every control byte (0-31 and 127) made "?".
std::string PrintableText(std::string_view text);

// Like ShowColor (colour, time check, status line, line ends) but writes
// PrintableText(text) without interpreting it.
void ShowLiteral(std::string_view text, int lineFeeds, int colour);
