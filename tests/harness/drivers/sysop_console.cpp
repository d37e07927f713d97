// A small program on the door library for whole-process tests of the
// sysop's terminal: the windows mirrored by ncurses, local keys through the
// door's wait, the shell and the closing lines.
//
//   driver_sysop_console
//
// It opens the sysop's terminal, writes a coloured line into window 1 and a
// status line into window 2, starts the mirror and then waits. Each local
// key is shown in window 1 as "key" and its bytes in hex; F5 runs the
// sysop's shell and shows "shell done <status>"; F8 adds the closing line
// "Closed by F8" and ends the program. Without a terminal it ends with 3.
#include <cstdio>
#include <string>

#include "console/sysop.h"
#include "platform/closing_lines.h"
#include "console/window.h"
#include "platform/lifecycle.h"
#include "platform/wait.h"

namespace {

void Show(int window, const std::string& text) {
    int16_t status = 0;
    WinWrite(window, text, status);
}

std::string Hex(const std::string& key) {
    std::string text = "key";
    for (unsigned char c : key) {
        char part[4];
        std::snprintf(part, sizeof part, " %02X", c);
        text += part;
    }
    return text;
}

void Run() {
    if (!OpenSysopTerminal(false)) EndProgram(3);
    int16_t status = 0;
    WinDefine(1, 0, 1, 1, 23, 80, status);
    WinDefine(2, 0, 24, 1, 25, 80, status);
    WinAnsi(1, status);
    WinAnsi(2, status);
    Show(1, "\x1b[1;33;44mSysop console\x1b[0m\r\n");
    Show(2, "\x1b[30;47mstatus line");
    StartScreenMirror();
    for (;;) {
        WaitForEvents(-1);
        for (std::string key = LocalKey(); !key.empty(); key = LocalKey()) {
            if (key == std::string("\0B", 2)) {
                AddClosingLine("Closed by F8");
                EndProgram(0);
            }
            if (key == std::string("\0?", 2)) {
                const int result = RunSysopShell();
                Show(1, "shell done " + std::to_string(result) + "\r\n");
                continue;
            }
            Show(1, Hex(key) + "\r\n");
        }
    }
}

}  // namespace

int main() {
    InstallProgramEnd();
    try {
        Run();
    } catch (const ProgramEnd& end) {
        RunCleanupOnce();
        return end.Status;
    }
    return 0;
}
