// The console bell: through ncurses while the mirror draws, else a BEL byte
// straight to the terminal.
#include "console/console_bell.h"

#include "console/screen_mirror.h"
#include "console/sysop_tty.h"
#include "platform/clock.h"
#include "platform/wait.h"

#include <ncursesw/curses.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {
constexpr int PauseBetweenBellsMs = 120;

struct ConsoleBellState {
    void (*Listener)() = nullptr;
} state;

// Sleeps in the program's wait until the pause is over. A signal cuts the
// pause short and is left for the next wait to act on, so that nothing ends
// the program between two tones.
void PauseBetweenBells() {
    EndingsHeld held;
    const int64_t deadline = NowMs() + PauseBetweenBellsMs;
    while (NowMs() < deadline) {
        if (WaitForEvents(deadline) & WaitSignal) return;
    }
}

}  // namespace

void SetBellListener(void (*listener)()) { state.Listener = listener; }

void ConsoleBell(int times) {
    if (state.Listener)
        for (int i = 0; i < times; ++i) state.Listener();
    const int fd = SysopTerminalFd();
    if (fd < 0) return;
    for (int i = 0; i < times; ++i) {
        if (i > 0) PauseBetweenBells();
        if (ScreenMirrorActive()) {
            beep();
        } else {
            while (::write(fd, "\a", 1) < 0 && errno == EINTR) {
            }
        }
    }
}
