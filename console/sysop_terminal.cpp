// Opening the sysop's terminal: the controlling terminal, its modes saved
// so that they come back however the program ends, its keyboard and screen
// mirror wired into the door's one wait.
#include "console/sysop.h"

#include "console/sysop_state.h"
#include "platform/unique_fd.h"
#include "platform/lifecycle.h"
#include "platform/wait.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
UniqueFd terminal;
termios settings{};
bool stopRegistered = false;
}  // namespace

int SysopTerminalFd() { return terminal.Get(); }
const termios& SysopTerminalSettings() { return settings; }

void StopScreenMirrorAtEnd() {
    if (stopRegistered) return;
    stopRegistered = true;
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
    if (terminal.Valid()) CloseSysopTerminal();
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid() || !::isatty(fd.Get())) return false;
    termios found{};
    if (::tcgetattr(fd.Get(), &found) != 0) return false;
    settings = found;
    terminal = std::move(fd);
    RegisterTerminalRestore(terminal.Get(), settings);
    SetBeforeSleepHook(RefreshScreenMirror);
    return true;
}

bool SysopTerminalPresent() { return terminal.Valid(); }

void CloseSysopTerminal() {
    if (!terminal.Valid()) return;
    StopScreenMirror();
    ForgetLocalKeys();
    SetLocalKeyboard(-1, nullptr);
    SetBeforeSleepHook(nullptr);
    ::tcsetattr(terminal.Get(), TCSANOW, &settings);
    ForgetTerminalRestore(terminal.Get());
    terminal.Reset();
}

const char* TerminalLineEnd(int fd) {
    termios now{};
    if (::tcgetattr(fd, &now) == 0 && (now.c_oflag & OPOST) && (now.c_oflag & ONLCR)) return "\n";
    return "\r\n";
}
