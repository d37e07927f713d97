// The sysop's shell: $SHELL (else /bin/sh) on the sysop's terminal, in the
// terminal's foreground, with the mirror suspended while it runs.
#include "console/sysop_shell.h"

#include "console/sysop.h"

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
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

[[noreturn]] void RunShellChild(int fd) {
    ::setpgid(0, 0);
    GiveForeground(fd, ::getpgrp());
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(fd, STDIN_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    ::execl(shell, shell, static_cast<char*>(nullptr));
    // Never the door's clean-up in a child.
    ::_exit(127);
}
}  // namespace

int RunSysopShell() {
    const int fd = SysopTerminalFd();
    if (fd < 0) return -1;
    SuspendScreenMirror();
    // The group that has the terminal now gets it back afterwards.
    const pid_t foreground = ::tcgetpgrp(fd);
    const pid_t child = ::fork();
    if (child == 0) RunShellChild(fd);
    int status = -1;
    if (child > 0) {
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
    // The shell may have left the terminal in any mode.
    ::tcsetattr(fd, TCSADRAIN, &SysopTerminalSettings());
    ResumeScreenMirror();
    return status;
}
