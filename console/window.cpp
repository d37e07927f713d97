// The two windows: the writer (control characters, the move to the next
// row, word wrap) and the window operations, on the records and cell work
// of console/window_record.h.
#include "console/window.h"

#include "console/ansi_interpreter.h"
#include "console/console_bell.h"
#include "console/screen.h"
#include "console/window_record.h"

#include <algorithm>
#include <iterator>

namespace {
uint8_t ClampInto(int value, int low, int high) {
    return static_cast<uint8_t>(std::clamp(value, low, high));
}
}  // namespace

void WinDefine(int window, int page, int top, int left, int bottom, int right, int16_t& status) {
    WindowRecord* w = WindowOf(window, status);
    if (!w) return;
    // The corners are held on the 25 x 80 screen, bottom-right never above
    // or left of top-left, so no write can fall outside the screen.
    w->Top = ClampInto(top - 1, 0, ScreenRows - 1);
    w->Left = ClampInto(left - 1, 0, ScreenColumns - 1);
    w->Bottom = ClampInto(bottom - 1, w->Top, ScreenRows - 1);
    w->Right = ClampInto(right - 1, w->Left, ScreenColumns - 1);
    if (WindowVideoSegment == 0) WindowVideoSegment = ColourSegment;
    if (page < 0 || page > 3) {
        status = BadPage;
        return;
    }
    // There is one screen: every page shows on it.
    w->CursorRow = w->Top;
    w->CursorColumn = w->Left;
    FollowCursor(*w);
    status = 0;
}

void WinAnsi(int window, int16_t& status) {
    WindowRecord* w = WindowOf(window, status);
    if (!w) return;
    w->Writer = WindowWriter::Ansi;
    w->State = AnsiState::Normal;
    std::fill(std::begin(w->Parameters), std::end(w->Parameters), 0);
    w->ParameterIndex = 0;
    status = 0;
}

void WinSetSegment(int window, uint16_t segment, int16_t& status) {
    WindowRecord* w = WindowOf(window, status);
    if (!w) return;
    WindowVideoSegment = segment;
    status = 0;
}

void WinGetCursor(int window, int& row, int& column, int16_t& status) {
    WindowRecord* w = WindowOf(window, status);
    if (!w) return;
    row = w->CursorRow + 1;
    column = w->CursorColumn + 1;
    status = 0;
}

void WinSetCursor(int window, int row, int column, int16_t& status) {
    WindowRecord* w = DefinedWindowOf(window, status);
    if (!w) return;
    w->CursorRow = ClampInto(row - 1, w->Top, w->Bottom);
    w->CursorColumn = ClampInto(column - 1, w->Left, w->Right);
    FollowCursor(*w);
    status = 0;
}

void WinClear(int window, int16_t& status) {
    WindowRecord* w = DefinedWindowOf(window, status);
    if (!w) return;
    ClearWindowArea(*w);
    FollowCursor(*w);
    status = 0;
}

void WinSetColor(int window, uint8_t attribute, int16_t& status) {
    WindowRecord* w = WindowOf(window, status);
    if (!w) return;
    w->Attribute = attribute;
    status = 0;
}

void ResetWindows() {
    Windows[0] = WindowRecord{};
    Windows[1] = WindowRecord{};
    WindowVideoSegment = 0;
    ClearTextScreen();
    SetScreenCursor(1, 1);
}

// WinWrite: the control characters, the writers, the move to the next row
// at the right column and word wrap.

namespace {
constexpr uint8_t CR = 13, BEL = 7, BS = 8, LF = 10, FF = 12, TAB = 9;

void NextRow(WindowRecord& w) {
    w.CursorColumn = w.Left;
    WindowLineFeed(w);
}

// A non-blank byte has just been stored in the right column with word wrap
// on: the word it ends moves to the start of the next row, when a blank
// before it on the row shows where the word starts.
void WrapWord(WindowRecord& w) {
    const int row = w.CursorRow;
    int blank = -1;
    for (int column = w.Right - 1; column >= w.Left; --column) {
        if (ScreenChar(row + 1, column + 1) == ' ') {
            blank = column;
            break;
        }
    }
    if (blank < 0) {
        NextRow(w);
        return;
    }
    uint8_t word[2 * ScreenColumns];
    const int length = w.Right - blank;
    for (int i = 0; i < length; ++i) {
        word[2 * i] = ScreenChar(row + 1, blank + 2 + i);
        word[2 * i + 1] = ScreenAttr(row + 1, blank + 2 + i);
    }
    BlankCells(row, blank + 1, w.Right, w.Attribute);
    NextRow(w);
    for (int i = 0; i < length; ++i) {
        uint8_t* cell = &TextScreen[(w.CursorRow * ScreenColumns + w.Left + i) * 2];
        cell[0] = word[2 * i];
        cell[1] = word[2 * i + 1];
    }
    ++ScreenGeneration;
    w.CursorColumn = static_cast<uint8_t>(w.Left + length);
}

void Store(WindowRecord& w, uint8_t byte) {
    StoreCell(w, byte);
    if (w.CursorColumn < w.Right) {
        ++w.CursorColumn;
        return;
    }
    if (!w.WordWrap || byte == ' ')
        NextRow(w);
    else
        WrapWord(w);
}

// To the next tab stop (screen columns 1, 9, 17, ... for a tab width of
// 8); past the right column, to the start of the next row.
void Tab(WindowRecord& w) {
    const int width = w.TabWidth ? w.TabWidth : 8;
    const int stop = (w.CursorColumn / width + 1) * width;
    if (stop > w.Right)
        NextRow(w);
    else
        w.CursorColumn = static_cast<uint8_t>(stop);
}
}  // namespace

void WinWrite(int window, std::string_view text, int16_t& status) {
    WindowRecord* w = WindowOf(window, status);
    if (!w) return;
    status = 0;
    if (text.empty()) return;
    if (!WindowDefined(*w)) {
        status = NotDefined;
        return;
    }
    for (char c : text) {
        const uint8_t byte = static_cast<uint8_t>(c);
        switch (byte) {
        case CR:
            w->CursorColumn = w->Left;
            break;
        case BEL:
            ConsoleBell(2);
            break;
        case BS:
            if (w->CursorColumn > w->Left) --w->CursorColumn;
            break;
        case LF:
            WindowLineFeed(*w);
            break;
        case FF:
            ClearWindowArea(*w);
            break;
        case TAB:
            Tab(*w);
            break;
        default:
            if (w->Writer == WindowWriter::Plain || AnsiInterpret(*w, byte)) Store(*w, byte);
            break;
        }
    }
    FollowCursor(*w);
}

// A foreground of 16 to 31 is the blinking form: the blink bit is bit 7,
// which is bit 3 of the background nibble.
uint8_t ColorAttribute(int foreground, int background) {
    if (foreground > 15) {
        foreground -= 16;
        background += 8;
    }
    return static_cast<uint8_t>(foreground + 16 * background);
}

// No DESQview ever answers: version 0 and no buffer.
int DesqviewVersion() { return 0; }

void DesqviewBuffer(uint16_t& segment, int& value1, int& value2) {
    segment = 0;
    value1 = 0;
    value2 = 0;
}
