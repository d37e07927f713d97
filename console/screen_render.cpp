// Text screen cells into ncurses: colour pairs, CP437 forms, the status
// rows kept at the bottom of a short terminal.
#include "console/screen_render.h"

#include "console/cp437.h"
#include "console/screen.h"

#include <langinfo.h>
#include <ncursesw/curses.h>

#include <clocale>
#include <cstring>

namespace {
// How long ncurses waits after ESC for the rest of a function key.
constexpr int EscapeDelayMs = 50;

// PC colour number to curses colour number.
constexpr short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Colour pair of a foreground and background (0-7 each); pair 0 is light
// grey on black, the screen's usual colour.
short PairOf(int foreground, int background) {
    return static_cast<short>((foreground ^ 7) * 8 + background);
}

void DrawCell(int shownRow, int column, uint8_t character, uint8_t attribute, const ScreenRenderStyle& style) {
    wchar_t text[2] = {style.Unicode ? static_cast<wchar_t>(Cp437Unicode[character])
                                     : static_cast<wchar_t>(static_cast<unsigned char>(Cp437Ascii[character])),
                       0};
    attr_t attrs = A_NORMAL;
    if (attribute & 0x08) attrs |= A_BOLD;
    if (attribute & 0x80) attrs |= A_BLINK;
    short pair = 0;
    if (style.Colours) {
        pair = PairOf(attribute & 7, (attribute >> 4) & 7);
        if (pair >= COLOR_PAIRS) pair = 0;
    } else if (((attribute >> 4) & 7) != 0) {
        attrs |= A_REVERSE;
    }
    cchar_t cell;
    setcchar(&cell, text, attrs, pair, nullptr);
    mvadd_wch(shownRow, column, &cell);
}
}  // namespace

bool UseTerminalLocale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

ScreenRenderStyle StartScreenRender(bool unicode) {
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(EscapeDelayMs);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    curs_set(1);
    ScreenRenderStyle style;
    style.Unicode = unicode;
    style.Colours = has_colors();
    if (!style.Colours) return style;
    start_color();
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int foreground = 0; foreground < 8; ++foreground)
        for (int background = 0; background < 8; ++background) {
            const short pair = PairOf(foreground, background);
            if (pair != 0 && pair < COLOR_PAIRS)
                init_pair(pair, CursesColour[foreground], CursesColour[background]);
        }
    return style;
}

int TerminalRowOf(int screenRow) {
    if (LINES >= ScreenRows) return screenRow;
    const int statusTop = ScreenRows - 2;
    if (screenRow >= statusTop) return LINES - (ScreenRows - screenRow);
    return screenRow < LINES - 2 ? screenRow : -1;
}

void DrawTextCells(const uint8_t* cells, int cursorRow, int cursorColumn, const ScreenRenderStyle& style) {
    for (int row = 0; row < ScreenRows; ++row) {
        const int shown = TerminalRowOf(row);
        if (shown < 0) continue;
        for (int column = 0; column < ScreenColumns && column < COLS; ++column) {
            const uint8_t* cell = cells + (row * ScreenColumns + column) * 2;
            DrawCell(shown, column, cell[0], cell[1], style);
        }
    }
    int shownCursor = TerminalRowOf(cursorRow - 1);
    if (shownCursor < 0) shownCursor = LINES - 3;
    move(shownCursor, cursorColumn - 1);
}
