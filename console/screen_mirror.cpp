// The ncurses mirror: the text screen shown on the sysop's terminal.
//
// The mirror draws the whole 25 x 80 screen into ncurses whenever the
// screen has changed since the last draw; ncurses sends the terminal only
// the differences. CP437 codes are shown as their Unicode forms when the
// terminal's locale is UTF-8, else as ASCII look-alikes; the attribute is
// one of 64 colour pairs (foreground x background), bold for the bright
// foregrounds and blink for bit 7. The screen's cursor is the terminal's.
#include "console/screen_mirror.h"

#include "console/sysop.h"

#include "console/cp437.h"
#include "console/screen.h"
#include "platform/closing_lines.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// PC colour number to curses colour number.
constexpr short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
// How long ncurses waits after ESC for the rest of a function key.
constexpr int EscapeDelayMs = 50;

struct Mirror {
    SCREEN* Screen = nullptr;
    FILE* Output = nullptr;
    FILE* Input = nullptr;
    bool Suspended = false;
    bool Unicode = false;
    bool Colours = false;
    uint64_t DrawnGeneration = 0;
    bool DrawAll = true;
} mirror;

// Colour pair of a foreground and background (0-7 each); pair 0 is light
// grey on black, the screen's usual colour.
short PairOf(int foreground, int background) {
    return static_cast<short>((foreground ^ 7) * 8 + background);
}

void SetUpColours() {
    mirror.Colours = has_colors();
    if (!mirror.Colours) return;
    start_color();
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int foreground = 0; foreground < 8; ++foreground)
        for (int background = 0; background < 8; ++background) {
            const short pair = PairOf(foreground, background);
            if (pair != 0 && pair < COLOR_PAIRS)
                init_pair(pair, CursesColour[foreground], CursesColour[background]);
        }
}

void DrawCell(int row, int column, int shownRow) {
    const uint8_t character = ScreenChar(row + 1, column + 1);
    const uint8_t attribute = ScreenAttr(row + 1, column + 1);
    wchar_t text[2] = {mirror.Unicode ? static_cast<wchar_t>(Cp437Unicode[character])
                                      : static_cast<wchar_t>(static_cast<unsigned char>(Cp437Ascii[character])),
                       0};
    attr_t attrs = A_NORMAL;
    if (attribute & 0x08) attrs |= A_BOLD;
    if (attribute & 0x80) attrs |= A_BLINK;
    short pair = 0;
    if (mirror.Colours) {
        pair = PairOf(attribute & 7, (attribute >> 4) & 7);
        if (pair >= COLOR_PAIRS) pair = 0;
    } else if (((attribute >> 4) & 7) != 0) {
        attrs |= A_REVERSE;
    }
    cchar_t cell;
    setcchar(&cell, text, attrs, pair, nullptr);
    mvadd_wch(shownRow, column, &cell);
}

// The terminal row (0-based) that shows a screen row (0-based), or -1. A
// terminal of fewer than 25 rows (80 x 24 is the common default) keeps the
// two status rows at its bottom and leaves out the lowest rows of the main
// window, which the game leaves blank (it writes down to row 22).
int TerminalRow(int screenRow) {
    if (LINES >= ScreenRows) return screenRow;
    const int statusTop = ScreenRows - 2;
    if (screenRow >= statusTop) return LINES - (ScreenRows - screenRow);
    return screenRow < LINES - 2 ? screenRow : -1;
}

void Draw() {
    for (int row = 0; row < ScreenRows; ++row) {
        const int shown = TerminalRow(row);
        if (shown < 0) continue;
        for (int column = 0; column < ScreenColumns && column < COLS; ++column) DrawCell(row, column, shown);
    }
    int cursorRow = TerminalRow(ScreenCursorRow - 1);
    if (cursorRow < 0) cursorRow = LINES - 3;
    move(cursorRow, ScreenCursorColumn - 1);
    if (mirror.DrawAll) clearok(curscr, TRUE);
    refresh();
    mirror.DrawnGeneration = ScreenGeneration;
    mirror.DrawAll = false;
}

// A stdio stream of its own on the terminal (ncurses wants two), closed on
// exec so the shell does not inherit it.
FILE* StreamOn(int fd, const char* mode) {
    UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy.Valid()) return nullptr;
    FILE* stream = ::fdopen(copy.Get(), mode);
    if (stream) copy.Release();
    return stream;
}

void CloseStreams() {
    if (mirror.Output) std::fclose(mirror.Output);
    if (mirror.Input) std::fclose(mirror.Input);
    mirror.Output = mirror.Input = nullptr;
}

}  // namespace

bool ScreenMirrorActive() { return mirror.Screen != nullptr && !mirror.Suspended; }

bool ScreenMirrorUnicode() { return mirror.Unicode; }

void StartScreenMirror() {
    StopScreenMirrorAtEnd();
    const int fd = SysopTerminalFd();
    if (fd < 0 || mirror.Screen) return;
    // Only the character type: numbers keep the C locale's form.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    mirror.Unicode = codeset && std::strcmp(codeset, "UTF-8") == 0;
    mirror.Output = StreamOn(fd, "w");
    mirror.Input = StreamOn(fd, "r");
    if (mirror.Output && mirror.Input) mirror.Screen = newterm(nullptr, mirror.Output, mirror.Input);
    if (!mirror.Screen) {
        CloseStreams();
        return;
    }
    set_term(mirror.Screen);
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
    SetUpColours();
    mirror.Suspended = false;
    mirror.DrawAll = true;
    Draw();
    SetLocalKeyboard(fd, LocalKeysWaiting);
}

void RefreshScreenMirror() {
    if (!ScreenMirrorActive()) return;
    if (!mirror.DrawAll && mirror.DrawnGeneration == ScreenGeneration) return;
    Draw();
}

void SuspendScreenMirror() {
    if (!ScreenMirrorActive()) return;
    SetLocalKeyboard(-1, nullptr);
    def_prog_mode();
    endwin();
    mirror.Suspended = true;
}

void ResumeScreenMirror() {
    if (!mirror.Screen || !mirror.Suspended) return;
    reset_prog_mode();
    mirror.Suspended = false;
    mirror.DrawAll = true;
    Draw();
    SetLocalKeyboard(SysopTerminalFd(), LocalKeysWaiting);
}

void StopScreenMirror() {
    if (mirror.Screen) {
        SetLocalKeyboard(-1, nullptr);
        if (!mirror.Suspended) endwin();
        delscreen(mirror.Screen);
        mirror.Screen = nullptr;
        CloseStreams();
        mirror.Suspended = false;
    }
    const int fd = SysopTerminalFd();
    if (fd >= 0) {
        WriteClosingLines(fd, TerminalLineEnd(fd));
    } else {
        WriteClosingLines(STDERR_FILENO, "\n");
    }
}

// A terminal resize leaves ncurses' idea of the screen stale: draw it all.
void RedrawWholeMirror() { mirror.DrawAll = true; }
