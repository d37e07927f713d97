#include "console/screen.h"

uint8_t TextScreen[ScreenBytes];
uint64_t ScreenGeneration = 0;
int ScreenCursorRow = 1;
int ScreenCursorColumn = 1;

namespace {
// The screen starts blank in light grey.
struct BlankAtStart {
    BlankAtStart() { ClearTextScreen(); }
} blankAtStart;
}  // namespace

std::string ScreenRowText(int row) {
    std::string text(ScreenColumns, ' ');
    for (int column = 1; column <= ScreenColumns; ++column)
        text[column - 1] = static_cast<char>(ScreenChar(row, column));
    return text;
}

void ClearTextScreen() {
    for (int cell = 0; cell < ScreenRows * ScreenColumns; ++cell) {
        TextScreen[cell * 2] = ' ';
        TextScreen[cell * 2 + 1] = 7;
    }
    ++ScreenGeneration;
}

void SetScreenCursor(int row, int column) {
    if (row == ScreenCursorRow && column == ScreenCursorColumn) return;
    ScreenCursorRow = row;
    ScreenCursorColumn = column;
    ++ScreenGeneration;
}
