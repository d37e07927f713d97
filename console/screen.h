// The sysop's text screen: 25 rows of 80 cells, each cell a character byte
// followed by an attribute byte, laid out exactly as PC colour text memory
// (4000 bytes, row after row). The windows write into it; the ncurses mirror
// shows it on the sysop's terminal; `SaveScreen` saves it byte for byte.
//
// Attribute byte: foreground in bits 0-3, background in bits 4-6, blink in
// bit 7. Characters are CP437 codes.
#pragma once

#include <cstdint>
#include <string>

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;
constexpr int ScreenBytes = ScreenRows * ScreenColumns * 2;

extern uint8_t TextScreen[ScreenBytes];

// Row and column count from 1.
inline uint8_t ScreenChar(int row, int column) {
    return TextScreen[((row - 1) * ScreenColumns + (column - 1)) * 2];
}
inline uint8_t ScreenAttr(int row, int column) {
    return TextScreen[((row - 1) * ScreenColumns + (column - 1)) * 2 + 1];
}

// The 80 characters of one row.
std::string ScreenRowText(int row);

// Every cell a blank in attribute 7 (the screen at program start).
void ClearTextScreen();

// The screen's cursor: where the window that moved it last left its
// cursor. Row and column count from 1.
extern int ScreenCursorRow;
extern int ScreenCursorColumn;
void SetScreenCursor(int row, int column);

// Goes up by one whenever a cell or the cursor changes, so the mirror knows
// when there is something to draw.
extern uint64_t ScreenGeneration;
