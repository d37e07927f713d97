// The two local text windows on the sysop's screen.
//
// Window 1 is the main area (rows 1 to 23) that mirrors what the caller sees;
// window 2 is the status area (rows 24 and 25). Each keeps its own cursor,
// attribute and ANSI state, handles CR, LF, BS, BEL, FF and TAB, scrolls
// inside its own rows, can wrap at word boundaries and interprets the ANSI
// sequences the door sends to the caller. Every operation returns a status
// through its last argument: 0 done, -1 window number other than 1 or 2,
// -10 video page above 3, -11 window not defined.
#pragma once

#include <cstdint>
#include <string_view>

void WinDefine(int window, int page, int top, int left, int bottom, int right, int16_t& status);
void WinAnsi(int window, int16_t& status);
void WinSetSegment(int window, uint16_t segment, int16_t& status);
void WinWrite(int window, std::string_view text, int16_t& status);
void WinGetCursor(int window, int& row, int& column, int16_t& status);  // 1-based
void WinSetCursor(int window, int row, int column, int16_t& status);    // 1-based, clamped
void WinClear(int window, int16_t& status);
void WinSetColor(int window, uint8_t attribute, int16_t& status);

// Foreground 0-31 (16-31: blinking form of foreground - 16), background 0-7.
uint8_t ColorAttribute(int foreground, int background);

// The DESQview multitasker: never present (version 0, no buffer).
int DesqviewVersion();
void DesqviewBuffer(uint16_t& segment, int& value1, int& value2);

// Both windows undefined again, screen blank (for tests).
void ResetWindows();
