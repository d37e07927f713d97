// The sysop's terminal's descriptor and settings.
#include "console/sysop_tty.h"

#include <utility>

namespace {
struct SysopTtyState {
    UniqueFd Terminal;
    termios Settings{};
} state;
}  // namespace

int SysopTerminalFd() { return state.Terminal.Get(); }
const termios& SysopTerminalSettings() { return state.Settings; }

void KeepSysopTerminal(UniqueFd terminal, const termios& settings) {
    state.Settings = settings;
    state.Terminal = std::move(terminal);
}

void ForgetSysopTerminal() { state.Terminal.Reset(); }

const char* TerminalLineEnd(int fd) {
    termios now{};
    if (::tcgetattr(fd, &now) == 0 && (now.c_oflag & OPOST) && (now.c_oflag & ONLCR)) return "\n";
    return "\r\n";
}
