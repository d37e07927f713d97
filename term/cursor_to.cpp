// Cursor positioning for ANSI callers. The caller's terminal gets the
// position as asked (rows 24 and 25 reach it); the local main window stops at
// row 23 and column 80, and so do the caller's variables.
#include <string>

#include "door/session.h"
#include "door/status.h"
#include "term/output.h"

void CursorTo(int& row, int& column) {
    if (DoorSession.Graphics != 1) return;
    const std::string sequence = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f";
    if (row > 23) row = 23;
    if (column > 80) column = 80;
    LocalCursorTo(row, column);
    if (DoorSession.BaudRate != 1) SendRemote(sequence);
}

void CursorTo(int&& row, int&& column) { CursorTo(row, column); }
