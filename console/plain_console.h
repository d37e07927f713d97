// The plain console used before the screen mirror starts: start-up messages
// and the local log-in. Colour is a PC colour number 0-15. Without a sysop
// terminal the lines go to standard error and reading gives end of input.
#pragma once

#include <string>
#include <string_view>

void PlainClear();
void PlainPrintLine(std::string_view text, int colour);
void PlainPrint(std::string_view text, int colour);
// Reads one line (without its end); false when there is no terminal to ask
// on or the input ended.
bool PlainReadLine(std::string& line);
