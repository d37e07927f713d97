// The console bell: the terminal's bell. The PC's two-tone bell is rung as
// two bells with a short pause between them, so the terminal does not run
// them together.
#include "console/sysop.h"

#include "console/sysop_state.h"

#include <ncursesw/curses.h>
#include <poll.h>
#include <cerrno>
#include <unistd.h>

namespace {
constexpr int PauseBetweenBellsMs = 120;
}

void ConsoleBell(int times) {
    const int fd = SysopTerminalFd();
    if (fd < 0) return;
    for (int i = 0; i < times; ++i) {
        if (i > 0) ::poll(nullptr, 0, PauseBetweenBellsMs);
        if (ScreenMirrorActive()) {
            beep();
        } else {
            while (::write(fd, "\a", 1) < 0 && errno == EINTR) {
            }
        }
    }
}
