// The window records and the window operations other than writing.
#include "console/window.h"

#include "console/screen.h"
#include "console/window_record.h"

#include <algorithm>
#include <iterator>

WindowRecord Windows[2];
uint16_t WindowVideoSegment = 0;

namespace {
uint8_t ClampInto(int value, int low, int high) {
    return static_cast<uint8_t>(std::clamp(value, low, high));
}
}  // namespace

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
