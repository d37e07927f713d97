// Wipes the prompt line after a pause: backspace, blank, backspace for every
// column left of the local cursor, on both sides.
#include <cstdint>

#include "console/window.h"
#include "door/session.h"
#include "term/display.h"
#include "term/output.h"

void EraseLine() {
    int row = 0;
    int column = 0;
    int16_t status = 0;
    WinGetCursor(DoorSession.CurrentWindow, row, column, status);
    for (int i = 1; i < column; ++i) {
        LocalPrint("\b \b", 0);
        if (DoorSession.BaudRate != 1) SendRemote("\b \b");
    }
}
