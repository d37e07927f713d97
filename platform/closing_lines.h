// Lines shown after the sysop's screen has stopped, so a message that ends
// the program stays readable.
#pragma once

#include <string_view>

// Keeps a line for the end. Lines still kept when the clean-up runs go to
// standard error, unless something registered later (the sysop's screen)
// has written them to its terminal first.
void AddClosingLine(std::string_view text);

// Writes the kept lines to `fd`, each followed by `lineEnd`, and forgets
// them.
void WriteClosingLines(int fd, const char* lineEnd);

// Forgets the kept lines.
void ResetClosingLines();
