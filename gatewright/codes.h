// Texts for the caller: the code writer ("@X" colour codes and "@" macros
// inside texts) and the writers in front of it. Everything goes to both
// sides through the output sink.
#pragma once

#include <string>
#include <string_view>

// Writes the text on both sides, interpreting codes and macros.
void WriteCoded(std::string_view text);

// The value of one macro given with both "@" signs; runs its action first.
std::string ExpandMacro(std::string_view macro);

void ShowColor(std::string_view text, int bell, int lineFeeds, int colour);
void ShowPlain(std::string_view text, int lineFeeds);

// What ShowColor does before its text: the colour on both sides, then the
// time check (skipped once when TimeCheckFlag is "N"). For writers of their
// own that must behave like ShowColor around a text.
void ColourAndTimeCheck(int colour);

// The time check: warns at 5, 3 and 1 minutes left (once each) and ends the
// session when the time is up. The warnings are coloured texts themselves.
void TimeWarnings(double minutes);

// Writes a text typed at a prompt (the answer so far, a word of the chat)
// again, exactly as it was typed: ShowColor's colour and time check, then
// the characters on both sides, none of them taken as a code or a macro.
void ShowTyped(std::string_view text, int colour);

// Showing a text exactly as it is: no "@" colour codes or macros are taken
// from it, and control bytes are shown as "?", so text that came from a
// caller (a name in the high-score list) can neither recolour nor drive
// another caller's terminal (the library's PrintableText).

// Like ShowColor (colour, time check, status line, line ends) but writes
// PrintableText(text) without interpreting it.
void ShowLiteral(std::string_view text, int lineFeeds, int colour);
