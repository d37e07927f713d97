// The two window records and the cell work on the text screen that the
// window writer and the ANSI interpreter share.
#include "console/window_record.h"

#include "console/screen.h"

#include <cstring>

WindowRecord Windows[2];
uint16_t WindowVideoSegment = 0;

WindowRecord* WindowOf(int window, int16_t& status) {
    if (window == 1) return &Windows[0];
    if (window == 2) return &Windows[1];
    status = BadWindow;
    return nullptr;
}

WindowRecord* DefinedWindowOf(int window, int16_t& status) {
    WindowRecord* w = WindowOf(window, status);
    if (w && !WindowDefined(*w)) {
        status = NotDefined;
        return nullptr;
    }
    return w;
}

// Cell-level work on the text screen: storing a character, blanking,
// clearing and scrolling a window's rectangle.

namespace {
uint8_t* CellAt(int row, int column) {
    return &TextScreen[(row * ScreenColumns + column) * 2];
}
}  // namespace

void StoreCell(const WindowRecord& w, uint8_t character) {
    uint8_t* cell = CellAt(w.CursorRow, w.CursorColumn);
    cell[0] = character;
    cell[1] = w.Attribute;
    ++ScreenGeneration;
}

void BlankCells(int row, int fromColumn, int toColumn, uint8_t attribute) {
    for (int column = fromColumn; column <= toColumn; ++column) {
        uint8_t* cell = CellAt(row, column);
        cell[0] = ' ';
        cell[1] = attribute;
    }
    ++ScreenGeneration;
}

void ClearWindowArea(WindowRecord& w) {
    for (int row = w.Top; row <= w.Bottom; ++row) BlankCells(row, w.Left, w.Right, w.Attribute);
    w.CursorRow = w.Top;
    w.CursorColumn = w.Left;
}

void ScrollWindowUp(const WindowRecord& w) {
    const size_t width = static_cast<size_t>(w.Right - w.Left + 1) * 2;
    for (int row = w.Top; row < w.Bottom; ++row)
        std::memmove(CellAt(row, w.Left), CellAt(row + 1, w.Left), width);
    BlankCells(w.Bottom, w.Left, w.Right, w.Attribute);
}

void WindowLineFeed(WindowRecord& w) {
    if (w.CursorRow >= w.Bottom)
        ScrollWindowUp(w);
    else
        ++w.CursorRow;
}

void FollowCursor(const WindowRecord& w) {
    SetScreenCursor(w.CursorRow + 1, w.CursorColumn + 1);
}
