// The bell and the clear screen, on both sides.
#include <cstdint>
#include <string>

#include "console/sysop.h"
#include "console/window.h"
#include "door/session.h"
#include "door/status.h"
#include "term/output.h"

void RingBell() {
    if (DoorSession.PageBell == -1) ConsoleBell(1);
    SendRemote("\a");
}

void ClearScreen() {
    DoorSession.CurrentWindow = 1;
    // Puts the current colour back on the local window; the caller's
    // terminal keeps its colour across the form feed, so nothing is sent.
    std::string sequence;
    ColorSequence(sequence, static_cast<int>(DoorSession.Foreground),
                  static_cast<int>(DoorSession.Background));
    int16_t status = 0;
    WinClear(1, status);
    if (DoorSession.BaudRate != 1) SendRemote("\f");
    DrawStatusLine();
}
