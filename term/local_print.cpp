// The local side of the output: text into the active window, line ends on
// both sides.
#include <cstdint>
#include <string>

#include "console/window.h"
#include "door/session.h"
#include "term/output.h"

void LocalPrint(std::string_view text, int lineEnd) {
    std::string out(text);
    if (lineEnd == 1) out += "\r\n";
    int16_t status = 0;
    WinWrite(DoorSession.CurrentWindow, out, status);
}

void NewLines(int count) {
    for (int i = 0; i < count; ++i) {
        LocalPrint("", 1);
        SendRemote("\r\n");
    }
}
