// Drawing a 25 x 80 text screen with ncurses: what the sysop's mirror and
// the watcher (lfall-watch) share, so both show a node's screen alike.
//
// CP437 codes are shown as their Unicode forms when the terminal's locale
// is UTF-8, else as ASCII look-alikes; the attribute is one of 64 colour
// pairs (foreground x background), bold for the bright foregrounds and
// blink for bit 7. Without colours a coloured background shows reversed.
#pragma once

#include <cstdint>

struct ScreenRenderStyle {
    bool Unicode = false;
    bool Colours = false;
};

// The locale's character type taken from the environment (numbers keep
// the C locale's form); true when it is UTF-8. Call before newterm.
bool UseTerminalLocale();

// After newterm (or initscr): keys read raw and without waiting (function
// keys decoded, ESC alone after a short delay), the cursor shown, the
// colour pairs set up; returns what the terminal can show.
ScreenRenderStyle StartScreenRender(bool unicode);

// The terminal row (0-based) that shows a screen row (0-based), or -1. A
// terminal of fewer than 25 rows keeps the two status rows at its bottom
// and leaves out the lowest rows of the main window, which the game leaves
// blank (it writes down to row 22).
int TerminalRowOf(int screenRow);

// Draws every cell of `cells` (4000 bytes laid out as PC text memory) into
// the current ncurses screen and puts its cursor at the screen cursor (row
// and column from 1). The caller refreshes.
void DrawTextCells(const uint8_t* cells, int cursorRow, int cursorColumn, const ScreenRenderStyle& style);
