// Lines shown after the sysop's screen has stopped, so a message that ends
// the program stays readable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A text as it may be shown on the sysop's terminal: every control byte
// (below 32, and 127) becomes "?", so a name or a line quoted from a file
// can carry no escape sequence, line end or bell onto the screen.
std::string PrintableText(std::string_view text);

// Keeps a line for the end. Lines still kept when the clean-up runs go to
// standard error, unless something registered later (the sysop's screen)
// has written them to its terminal first. The line is kept as
// PrintableText.
void AddClosingLine(std::string_view text);

// Writes the kept lines to `fd`, each followed by `lineEnd`, and forgets
// them.
void WriteClosingLines(int fd, const char* lineEnd);

// The kept lines, forgotten here (for a caller that shows them its own way).
std::vector<std::string> TakeClosingLines();

// Forgets the kept lines.
void ResetClosingLines();
