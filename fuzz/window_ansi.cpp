// The local windows' ANSI interpreter: the input's first four bytes give
// a window's rows and columns inside the 25 by 80 screen, the rest is
// written into it and into the status window.
#include <string>

#include "console/screen.h"
#include "console/window.h"
#include "fuzz_door.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzFreshDoor();
    if (size < 4) return 0;
    const int top = 1 + data[0] % 25;
    const int bottom = top + data[1] % (26 - top);
    const int left = 1 + data[2] % 80;
    const int right = left + data[3] % (81 - left);
    const std::string_view text = FuzzText(data + 4, size - 4);
    int16_t status = 0;
    WinDefine(1, 0, top, left, bottom, right, status);
    if (status != 0) FuzzFinding("WinDefine refused rows and columns inside the screen");
    WinAnsi(1, status);
    WinWrite(1, text, status);
    WinWrite(2, text, status);
    // The cursor stays inside its window (screen coordinates).
    int row = 0, column = 0;
    WinGetCursor(1, row, column, status);
    if (row < top || row > bottom || column < left || column > right)
        FuzzFinding("cursor at " + std::to_string(row) + "," + std::to_string(column) + " outside the window " +
                    std::to_string(top) + "," + std::to_string(left) + " to " + std::to_string(bottom) + "," +
                    std::to_string(right));
    return 0;
}
