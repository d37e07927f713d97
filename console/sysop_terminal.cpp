// Opening the sysop's terminal and the console bell.
#include "console/sysop_terminal.h"

#include "console/local_keys.h"
#include "console/screen_mirror.h"
#include "platform/unique_fd.h"
#include "platform/clock.h"
#include "platform/lifecycle.h"
#include "platform/wait.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <ncursesw/curses.h>
#include <unistd.h>

#include <cerrno>

namespace {
constexpr int PauseBetweenBellsMs = 120;

struct SysopTerminalState {
    UniqueFd Terminal;
    termios Settings{};
    bool StopRegistered = false;
} state;
}  // namespace

int SysopTerminalFd() { return state.Terminal.Get(); }
const termios& SysopTerminalSettings() { return state.Settings; }

void StopScreenMirrorAtEnd() {
    if (state.StopRegistered) return;
    state.StopRegistered = true;
    RegisterCleanup(StopScreenMirror);
}

bool OpenSysopTerminal(bool headless) {
    // Closing lines are shown at the end whether or not there is a terminal.
    StopScreenMirrorAtEnd();
    if (headless) return false;
    return OpenSysopTerminalPath("/dev/tty");
}

bool OpenSysopTerminalPath(const std::string& path) {
    StopScreenMirrorAtEnd();
    if (state.Terminal.Valid()) CloseSysopTerminal();
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid() || !::isatty(fd.Get())) return false;
    termios found{};
    if (::tcgetattr(fd.Get(), &found) != 0) return false;
    state.Settings = found;
    state.Terminal = std::move(fd);
    RegisterTerminalRestore(state.Terminal.Get(), state.Settings);
    SetBeforeSleepHook(RefreshScreenMirror);
    return true;
}

bool SysopTerminalPresent() { return state.Terminal.Valid(); }

bool IsSysopTerminal(int fd) {
    if (!state.Terminal.Valid() || fd < 0) return false;
    // /dev/tty stands for the controlling terminal without being its device:
    // both are the controlling terminal of this session, or the same device.
    const pid_t session = ::tcgetsid(fd);
    if (session >= 0 && session == ::tcgetsid(state.Terminal.Get())) return true;
    struct stat mine {}, theirs {};
    return ::fstat(state.Terminal.Get(), &mine) == 0 && ::fstat(fd, &theirs) == 0 && S_ISCHR(mine.st_mode) &&
           S_ISCHR(theirs.st_mode) && mine.st_rdev == theirs.st_rdev;
}

void CloseSysopTerminal() {
    if (!state.Terminal.Valid()) return;
    StopScreenMirror();
    ForgetLocalKeys();
    SetLocalKeyboard(-1, nullptr);
    SetBeforeSleepHook(nullptr);
    ::tcsetattr(state.Terminal.Get(), TCSANOW, &state.Settings);
    ForgetTerminalRestore(state.Terminal.Get());
    state.Terminal.Reset();
}

const char* TerminalLineEnd(int fd) {
    termios now{};
    if (::tcgetattr(fd, &now) == 0 && (now.c_oflag & OPOST) && (now.c_oflag & ONLCR)) return "\n";
    return "\r\n";
}

namespace {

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

namespace {
void (*BellListener)() = nullptr;
}  // namespace

void SetBellListener(void (*listener)()) { BellListener = listener; }

void ConsoleBell(int times) {
    if (BellListener)
        for (int i = 0; i < times; ++i) BellListener();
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
