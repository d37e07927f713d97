// The window's ANSI interpreter.
#include "console/ansi_interpreter.h"

#include "console/colour_order.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr uint8_t ESC = 27;
constexpr uint16_t ParameterCeiling = 255;

void StartSequence(WindowRecord& w) {
    std::fill(std::begin(w.Parameters), std::end(w.Parameters), 0);
    w.ParameterIndex = 0;
    w.State = AnsiState::AfterEscape;
}

uint8_t Clamp(int value, int low, int high) {
    return static_cast<uint8_t>(std::clamp(value, low, high));
}

uint8_t SgrAttribute(uint8_t attribute, uint16_t value) {
    switch (value) {
    case 0: return 7;
    case 1: return attribute | 0x08;
    case 2: return attribute & ~0x08;
    case 4: return (attribute & 0xF0) | 0x01;
    case 5: return attribute | 0x80;
    case 7: return (attribute & 0x88) | ((attribute & 0x07) << 4) | ((attribute >> 4) & 0x07);
    case 8: return 0;
    default: break;
    }
    if (value >= 30 && value <= 37) return (attribute & ~0x07) | AnsiToPcColour[value - 30];
    if (value >= 40 && value <= 47) return (attribute & ~0x70) | (AnsiToPcColour[value - 40] << 4);
    return attribute;
}

// The final byte of a sequence; true when it is to be stored.
bool Execute(WindowRecord& w, uint8_t final) {
    const int current = w.Parameters[w.ParameterIndex];
    const int n = current == 0 ? 1 : current;
    switch (final) {
    case 'A': w.CursorRow = Clamp(w.CursorRow - n, w.Top, w.Bottom); break;
    case 'B': w.CursorRow = Clamp(w.CursorRow + n, w.Top, w.Bottom); break;
    case 'C': w.CursorColumn = Clamp(w.CursorColumn + n, w.Left, w.Right); break;
    case 'D': w.CursorColumn = Clamp(w.CursorColumn - n, w.Left, w.Right); break;
    case 'H':
    case 'f': {
        const int row = w.Parameters[0] == 0 ? 1 : w.Parameters[0];
        const int column = w.Parameters[1] == 0 ? 1 : w.Parameters[1];
        w.CursorRow = Clamp(row - 1, w.Top, w.Bottom);
        w.CursorColumn = Clamp(column - 1, w.Left, w.Right);
        break;
    }
    case 's':
        w.SavedRow = w.CursorRow;
        w.SavedColumn = w.CursorColumn;
        break;
    case 'u':
        // Held inside the window: nothing may have been saved yet.
        w.CursorRow = Clamp(w.SavedRow, w.Top, w.Bottom);
        w.CursorColumn = Clamp(w.SavedColumn, w.Left, w.Right);
        break;
    case 'J':
        if (current != 2) return true;
        ClearWindowArea(w);
        break;
    case 'K': BlankCells(w.CursorRow, w.CursorColumn, w.Right, w.Attribute); break;
    case 'h':
        if (current == 7) w.WordWrap = 1;
        break;
    case 'l': w.WordWrap = 0; break;
    case 'm':
        for (int i = 0; i <= w.ParameterIndex; ++i) w.Attribute = SgrAttribute(w.Attribute, w.Parameters[i]);
        break;
    default: return true;
    }
    FollowCursor(w);
    return false;
}
}  // namespace

bool AnsiInterpret(WindowRecord& w, uint8_t byte) {
    switch (w.State) {
    case AnsiState::Normal:
        if (byte != ESC) return true;
        StartSequence(w);
        return false;
    case AnsiState::AfterEscape:
        if (byte == '[') {
            w.State = AnsiState::Parameters;
            return false;
        }
        w.State = AnsiState::Normal;
        return true;
    case AnsiState::Parameters:
        if (byte >= '0' && byte <= '9') {
            uint16_t& p = w.Parameters[w.ParameterIndex];
            p = static_cast<uint16_t>(std::min<int>(p * 10 + (byte - '0'), ParameterCeiling));
            return false;
        }
        if (byte == ';') {
            if (w.ParameterIndex < AnsiParameterCount - 1) ++w.ParameterIndex;
            return false;
        }
        if (byte == '=') return false;
        w.State = AnsiState::Normal;
        return Execute(w, byte);
    }
    return true;
}
