// The sysop's shell: $SHELL (else /bin/sh) on the sysop's terminal, in the
// terminal's foreground, with the mirror suspended while it runs.
#include "console/sysop_shell.h"

#include "console/local_keys.h"
#include "console/screen_mirror.h"
#include "console/sysop_tty.h"
#include "platform/clock.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

#include <fcntl.h>

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
struct SysopShellState {
    // Runs the shell somewhere else (a watcher's terminal) instead.
    int (*Elsewhere)(const ShellWaitLimit&) = nullptr;
    // The running shell's process descriptor, watched by the wait (-1 none).
    int ShellFd = -1;
} state;

// How long a shell told to end (SIGHUP, as a terminal hang-up gives it) has
// before it is killed, and how long its end is then waited for.
constexpr int64_t ShellHangUpMs = 2000;
constexpr int64_t ShellKillMs = 1000;

// The shell's end wakes the door's wait: its descriptor becomes readable.
void WatchShell(WatchList& list) {
    if (state.ShellFd >= 0) list.Add(state.ShellFd, POLLIN);
}

// While one lives, the wait watches the shell.
class ShellWatched {
public:
    explicit ShellWatched(int fd) : held_(Client()) { state.ShellFd = fd; }
    ~ShellWatched() { state.ShellFd = -1; }
    ShellWatched(const ShellWatched&) = delete;
    ShellWatched& operator=(const ShellWatched&) = delete;

private:
    static WaitClient Client() {
        WaitClient client;
        client.Watch = WatchShell;
        return client;
    }
    WaitClientHeld held_;
};

int StatusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

// The shell's end, reaped within `spanMs` of the door's clock; false when
// it has not ended by then.
bool ReapWithin(pid_t child, int64_t spanMs, int& status) {
    const int64_t until = NowMs() + spanMs;
    for (;;) {
        int raw = 0;
        if (::waitpid(child, &raw, WNOHANG) == child) {
            status = StatusOf(raw);
            return true;
        }
        if (NowMs() >= until) return false;
        WaitForEvents(until);
    }
}

// A kernel without process descriptors: the shell is waited for alone.
int WaitBlocked(pid_t child) {
    int raw = 0;
    pid_t done;
    do {
        done = ::waitpid(child, &raw, 0);
    } while (done < 0 && errno == EINTR);
    return done == child ? StatusOf(raw) : -1;
}

// Waits for the shell in the door's wait, so the watchers are served and
// the session's end is seen meanwhile. The limit reached (the caller gone,
// or the caller's time up) runs `limit.Reached` once and the shell runs on:
// the sysop is at the console. A SIGTERM or SIGHUP hangs the shell's group
// up, kills it when it has not ended within a short time, and gives
// ShellSignalled; the signal is left for the door to act on.
int WaitForShell(pid_t child, const ShellWaitLimit& limit) {
    UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
    if (!process.Valid()) return WaitBlocked(child);
    ShellWatched watched(process.Get());
    EndingsHeld held(/*reportOnce=*/true);
    bool reached = false;
    for (;;) {
        int status = -1;
        if (ReapWithin(child, 0, status)) return status;
        if (!reached && ((limit.Over && limit.Over()) || (limit.DeadlineMs >= 0 && NowMs() >= limit.DeadlineMs))) {
            reached = true;
            if (limit.Reached) limit.Reached();
        }
        if (WaitForEvents(reached ? -1 : limit.DeadlineMs) & WaitSignal) break;
    }
    ::kill(-child, SIGHUP);
    ::kill(-child, SIGCONT);
    int status = -1;
    if (!ReapWithin(child, ShellHangUpMs, status)) {
        ::kill(-child, SIGKILL);
        // One that not even that ends is left to the system.
        static_cast<void>(ReapWithin(child, ShellKillMs, status));
    }
    return ShellSignalled;
}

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
        status = WaitForShell(child, limit);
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
