// The sysop's shell: $SHELL (else /bin/sh) on the sysop's terminal, in the
// terminal's foreground, with the mirror suspended while it runs.
#include "console/sysop_shell.h"

#include "console/local_keys.h"
#include "console/screen_mirror.h"
#include "console/sysop_tty.h"

#include <fcntl.h>

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
struct SysopShellState {
    // Runs the shell somewhere else (a watcher's terminal) instead.
    int (*Elsewhere)(const ShellWaitLimit&) = nullptr;
} state;

// Gives the terminal's foreground to a process group. A process outside the
// foreground that does this would be stopped by SIGTTOU; it is blocked for
// the call.
void GiveForeground(int fd, pid_t group) {
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    ::tcsetpgrp(fd, group);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

const char* ShellPath() {
    const char* shell = std::getenv("SHELL");
    return shell && *shell ? shell : "/bin/sh";
}

// In the child: the shell, or its errno down `report` and status 127.
[[noreturn]] void RunShellChild(int fd, int report) {
    ::setpgid(0, 0);
    GiveForeground(fd, ::getpgrp());
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(fd, STDIN_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    const char* shell = ShellPath();
    ::execl(shell, shell, static_cast<char*>(nullptr));
    const int error = errno;
    ssize_t ignored = ::write(report, &error, sizeof error);
    (void)ignored;
    // Never the door's clean-up in a child.
    ::_exit(127);
}
}  // namespace

const char* SysopShellPath() { return ShellPath(); }

void SetShellElsewhere(int (*run)(const ShellWaitLimit&)) { state.Elsewhere = run; }

int RunSysopShell(Failure* startFailure, const ShellWaitLimit& limit) {
    if (startFailure) *startFailure = Failure{};
    if (state.Elsewhere) {
        const int status = state.Elsewhere(limit);
        if (status != ShellNotTaken) return status;
    }
    const int fd = SysopTerminalFd();
    if (fd < 0) return -1;
    // The child reports a failed exec down this pipe; a successful one
    // closes it unwritten.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        if (startFailure) *startFailure = SystemFailure("start", ShellPath(), errno);
        return -1;
    }
    SuspendScreenMirror();
    // The group that has the terminal now gets it back afterwards.
    const pid_t foreground = ::tcgetpgrp(fd);
    const pid_t child = ::fork();
    if (child == 0) RunShellChild(fd, report[1]);
    ::close(report[1]);
    int status = -1;
    int execError = child < 0 ? errno : 0;
    if (child > 0) {
        ssize_t got;
        do {
            got = ::read(report[0], &execError, sizeof execError);
        } while (got < 0 && errno == EINTR);
        if (got != static_cast<ssize_t>(sizeof execError)) execError = 0;
        ::setpgid(child, child);
        GiveForeground(fd, child);
        int raw = 0;
        pid_t done;
        do {
            done = ::waitpid(child, &raw, 0);
        } while (done < 0 && errno == EINTR);
        if (done == child) {
            if (WIFEXITED(raw))
                status = WEXITSTATUS(raw);
            else if (WIFSIGNALED(raw))
                status = 128 + WTERMSIG(raw);
        }
        if (foreground > 0) GiveForeground(fd, foreground);
    }
    ::close(report[0]);
    // The shell may have left the terminal in any mode.
    ::tcsetattr(fd, TCSADRAIN, &SysopTerminalSettings());
    ResumeScreenMirror();
    if (execError != 0) {
        // What the sysop typed for a shell that never ran is not door
        // input: it would go to the caller.
        ::tcflush(fd, TCIFLUSH);
        ForgetLocalKeys();
        if (startFailure) *startFailure = SystemFailure("start", ShellPath(), execError);
    }
    return status;
}
