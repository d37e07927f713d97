// WinWrite: the control characters, the writers, the move to the next row
// at the right column and word wrap.
#include "console/window.h"

#include "console/screen.h"
#include "console/sysop.h"
#include "console/window_record.h"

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
