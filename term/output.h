// Everything the caller sees: each text goes to the caller's terminal and
// into the local main window, in the same colour.
//
// Colours are the 16 PC text colours (foreground 0-15, background 0-7);
// -5 keeps the current colour.
#pragma once

#include <string>
#include <string_view>

void ShowColor(std::string_view text, int bell, int lineFeeds, int colour);
void ShowPlain(std::string_view text, int lineFeeds);

// What ShowColor does before its text: the colour on both sides, then the
// time check (skipped once when TimeCheckFlag is "N"). For writers of their
// own that must behave like ShowColor around a text.
void ColourAndTimeCheck(int colour);

// Writes a text typed at a prompt (the answer so far, a word of the chat)
// again, exactly as it was typed: ShowColor's colour and time check, then
// the characters on both sides, none of them taken as a code or a macro.
void ShowTyped(std::string_view text, int colour);

// Sends the unclamped position to the caller; clamps the caller's variables
// (row at most 23, column at most 80) and moves the local cursor there.
void CursorTo(int& row, int& column);
void CursorTo(int&& row, int&& column);

void SendRemote(std::string_view text);
void ColorSequence(std::string& out, int foreground, int background);
std::string AnsiColorCode(int foreground, int background);
int AnsiColorNumber(int colour);
void LocalColour(double foreground, double background);
void LocalPrint(std::string_view text, int lineEnd);
void NewLines(int count);
void RingBell();
void ClearScreen();
