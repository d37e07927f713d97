#include "console/screen.h"

#include <cstring>

uint8_t TextScreen[ScreenBytes];
uint64_t ScreenGeneration = 0;

std::string ScreenRowText(int row) {
    std::string text(ScreenColumns, ' ');
    for (int column = 1; column <= ScreenColumns; ++column) text[column - 1] = static_cast<char>(ScreenChar(row, column));
    return text;
}

void ClearTextScreen() {
    for (int cell = 0; cell < ScreenRows * ScreenColumns; ++cell) {
        TextScreen[cell * 2] = ' ';
        TextScreen[cell * 2 + 1] = 7;
    }
    ++ScreenGeneration;
}
