// The local cursor of the current window.
#include <cmath>
#include <cstdint>
#include <string>

#include "console/window.h"
#include "door/session.h"
#include "door/status.h"
#include "term/output.h"

// Rounded to the nearest whole number, halves to the even one.
void LocalCursorTo(double row, double column) {
    int16_t status = 0;
    WinSetCursor(DoorSession.CurrentWindow, static_cast<int>(std::nearbyint(row)),
                 static_cast<int>(std::nearbyint(column)), status);
}

void LocalPadTo(int column) {
    int row = 0, current = 0;
    int16_t status = 0;
    WinGetCursor(DoorSession.CurrentWindow, row, current, status);
    if (column > current) LocalPrint(std::string(static_cast<std::size_t>(column - current), ' '), 0);
}
