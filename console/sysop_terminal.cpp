// Opening and closing the sysop's terminal.
#include "console/sysop_terminal.h"

#include "console/local_keys.h"
#include "console/screen_mirror.h"
#include "console/sysop_tty.h"
#include "platform/lifecycle.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <utility>

bool OpenSysopTerminal(bool headless) {
    // Closing lines are shown at the end whether or not there is a terminal.
    StopScreenMirrorAtEnd();
    if (headless) return false;
    return OpenSysopTerminalPath("/dev/tty");
}

bool OpenSysopTerminalPath(const std::string& path) {
    StopScreenMirrorAtEnd();
    if (SysopTerminalPresent()) CloseSysopTerminal();
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid() || !::isatty(fd.Get())) return false;
    termios found{};
    if (::tcgetattr(fd.Get(), &found) != 0) return false;
    KeepSysopTerminal(std::move(fd), found);
    RegisterTerminalRestore(SysopTerminalFd(), SysopTerminalSettings());
    SetBeforeSleepHook(RefreshScreenMirror);
    return true;
}

bool SysopTerminalPresent() { return SysopTerminalFd() >= 0; }

bool IsSysopTerminal(int fd) {
    const int terminal = SysopTerminalFd();
    if (terminal < 0 || fd < 0) return false;
    // /dev/tty stands for the controlling terminal without being its device:
    // both are the controlling terminal of this session, or the same device.
    const pid_t session = ::tcgetsid(fd);
    if (session >= 0 && session == ::tcgetsid(terminal)) return true;
    struct stat mine {}, theirs {};
    return ::fstat(terminal, &mine) == 0 && ::fstat(fd, &theirs) == 0 && S_ISCHR(mine.st_mode) &&
           S_ISCHR(theirs.st_mode) && mine.st_rdev == theirs.st_rdev;
}

void CloseSysopTerminal() {
    const int terminal = SysopTerminalFd();
    if (terminal < 0) return;
    StopScreenMirror();
    ForgetLocalKeys();
    SetLocalKeyboard(-1, nullptr);
    SetBeforeSleepHook(nullptr);
    ::tcsetattr(terminal, TCSANOW, &SysopTerminalSettings());
    ForgetTerminalRestore(terminal);
    ForgetSysopTerminal();
}
