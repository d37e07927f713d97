// DoorProcess: runs a program (normally `lfall`) with a pseudo-terminal as
// the sysop's controlling terminal and a second pseudo-terminal as the
// caller's line, and pumps what each side receives into a VtScreen.
#include "gatewright/testkit/door_process.h"

#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + strerror(errno));
}

void SetFlags(int fd) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Time-outs are multiplied by LFALL_TEST_TIMEOUT_SCALE (a whole number,
// default 1) for machines slower than the ones the defaults were set for.
Clock::time_point DeadlineAfter(int milliseconds) {
    static const int scale = [] {
        const char* text = getenv("LFALL_TEST_TIMEOUT_SCALE");
        int value = text ? atoi(text) : 1;
        return value >= 1 ? value : 1;
    }();
    return Clock::now() + std::chrono::milliseconds(static_cast<long long>(milliseconds) * scale);
}

int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A UTF-8 locale when the system has one, so that the sysop's terminal
// shows line drawing as Unicode; the plain C locale otherwise.
long long SystemClockMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string ChildLanguage() {
    locale_t probe = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (probe == static_cast<locale_t>(0)) return "C";
    freelocale(probe);
    return "C.UTF-8";
}

bool StartsWithName(const std::string& entry, std::string_view name) {
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}

std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The child's environment: ours, less what would change how a terminal
// program behaves, plus the fixed terminal settings and the test's own.
std::vector<std::string> ChildEnvironment(const DoorProcessOptions& options) {
    std::vector<std::string> env;
    const char* asanOptions = nullptr;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text = *entry;
        std::string name = NameOf(text);
        if (name == "TERM" || name == "LANG" || name == "LANGUAGE" || name.rfind("LC_", 0) == 0 ||
            name == "LINES" || name == "COLUMNS" || name == "TERMINFO" || name == "LFALL_CLOCK" ||
            name == "LFALL_MODEM_LINES" || name == "XDG_RUNTIME_DIR")
            continue;
        if (name == "ASAN_OPTIONS") {
            asanOptions = *entry + strlen("ASAN_OPTIONS=");
            continue;
        }
        env.push_back(text);
    }
    env.push_back("TERM=xterm");
    env.push_back("LANG=" + ChildLanguage());
    std::string asan = asanOptions ? asanOptions : "";
    if (!options.Faketime.empty()) {
        // The clock starts now, for the door and for every program started
        // with the same environment (the sessions of a door server).
        env.push_back("LFALL_CLOCK=" + options.Faketime + " from " + std::to_string(SystemClockMs()));
    }
    if (!asan.empty()) env.push_back("ASAN_OPTIONS=" + asan);
    // Sessions publish their watch sockets in a directory of the test's
    // own, not in the user's run directory.
    static const std::string runtimeDir = MakeTempDir();
    env.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
    for (const std::string& extra : options.Env) {
        std::string name = NameOf(extra);
        for (auto it = env.begin(); it != env.end();) {
            if (StartsWithName(*it, name))
                it = env.erase(it);
            else
                ++it;
        }
        env.push_back(extra);
    }
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

void CloseFrom(int lowest) {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, lowest, ~0U, 0) == 0) return;
#endif
    long highest = sysconf(_SC_OPEN_MAX);
    if (highest < 0 || highest > 65536) highest = 65536;
    for (int fd = lowest; fd < highest; ++fd) close(fd);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void StartChild(const DoorProcessOptions& options, int sysopSlave, int callerSlave,
                             int errorPipe, char* const* argv, char* const* envp, const char* workDir) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);

    auto fail = [&errorPipe]() {
        int error = errno;
        ssize_t ignored = write(errorPipe, &error, sizeof error);
        (void)ignored;
        _exit(127);
    };
    if (setsid() < 0) fail();
    if (options.SysopTerminal && ioctl(sysopSlave, TIOCSCTTY, 0) < 0) fail();

    int input = sysopSlave, output = sysopSlave;
    if (options.CallerSocket >= 0) {
        input = options.CallerSocket;
        output = options.CallerSocket;
    } else if (options.StdioCaller) {
        input = callerSlave;
        output = callerSlave;
    } else if (!options.SysopTerminal) {
        input = open("/dev/null", O_RDONLY);
        if (input < 0) fail();
    }
    // Move the error pipe out of the way of 0-2 before the dup2 calls.
    int pipeCopy = fcntl(errorPipe, F_DUPFD_CLOEXEC, 10);
    if (pipeCopy < 0) fail();
    errorPipe = pipeCopy;
    if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(sysopSlave, 2) < 0) fail();
    if (workDir && chdir(workDir) < 0) fail();
    // Everything above 2 goes, except the error pipe, which exec closes.
    if (errorPipe > 3) {
        if (dup2(errorPipe, 3) < 0) fail();
        errorPipe = 3;
    }
    CloseFrom(4);
    fcntl(errorPipe, F_SETFD, FD_CLOEXEC);
    execve(argv[0], argv, envp);
    fail();
    _exit(127);
}

int PidFdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) SetFlags(fd);
    return fd;
#else
    (void)pid;
    return -1;
#endif
}

}  // namespace

namespace {

// Until the child has started, a failure leaves nothing behind: the
// descriptors opened so far are closed and a child is reaped.
class StartGuard {
public:
    StartGuard(std::function<void()> undo) : undo_(std::move(undo)) {}
    ~StartGuard() {
        if (undo_) undo_();
    }
    StartGuard(const StartGuard&) = delete;
    StartGuard& operator=(const StartGuard&) = delete;
    void Done() { undo_ = nullptr; }

private:
    std::function<void()> undo_;
};

}  // namespace

DoorProcess::DoorProcess(DoorProcessOptions options) {
    callerScreen_.SetCp437(options.CallerCp437);
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    int sysopSlave = -1;
    int callerSocket = options.CallerSocket;
    StartGuard guard([this, &sysopSlave, &callerSocket] {
        if (sysopSlave >= 0) close(sysopSlave);
        if (callerSocket >= 0) close(callerSocket);
        Stop();
    });
    if (openpty(&sysopMaster_, &sysopSlave, nullptr, nullptr, &size) < 0) Fail("openpty (sysop)");
    if (openpty(&callerMaster_, &callerSlave_, nullptr, nullptr, &size) < 0) Fail("openpty (caller)");
    for (int fd : {sysopMaster_, sysopSlave, callerMaster_, callerSlave_}) SetFlags(fd);
    SetNonBlocking(sysopMaster_);
    SetNonBlocking(callerMaster_);
    // The caller's line starts raw, as a modem line would be: nothing the
    // caller types is echoed back before the door has taken the line.
    // (A BBS that runs doors on a pseudo-terminal of its own may leave it in
    // line mode with echo instead: CallerLineMode keeps the kernel's
    // defaults.)
    if (!options.CallerLineMode) {
        struct termios raw {};
        tcgetattr(callerSlave_, &raw);
        cfmakeraw(&raw);
        tcsetattr(callerSlave_, TCSANOW, &raw);
    }
    char name[128];
    if (ptsname_r(callerMaster_, name, sizeof name) != 0) Fail("ptsname_r");
    portPath_ = name;

    std::vector<std::string> args;
#ifdef GATEWRIGHT_TESTKIT_DEFAULT_PROGRAM
    args.push_back(options.Program.empty() ? std::string(GATEWRIGHT_TESTKIT_DEFAULT_PROGRAM) : options.Program);
#else
    if (options.Program.empty()) throw std::invalid_argument("DoorProcessOptions.Program names no door");
    args.push_back(options.Program);
#endif
    for (const std::string& arg : options.Args) args.push_back(arg);
    if (options.StdioCaller || options.CallerSocket >= 0)
        args.push_back("STDIO");
    else if (options.CallerOnPort)
        args.push_back("PORT=" + portPath_);
    std::vector<std::string> env = ChildEnvironment(options);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) < 0) Fail("pipe2");
    pid_ = fork();
    if (pid_ < 0) {
        int error = errno;
        close(errorPipe[0]);
        close(errorPipe[1]);
        errno = error;
        Fail("fork");
    }
    if (pid_ == 0)
        StartChild(options, sysopSlave, callerSlave_, errorPipe[1], argv.data(), envp.data(),
                   options.WorkDir.empty() ? nullptr : options.WorkDir.c_str());
    close(errorPipe[1]);
    // The sysop's terminal belongs to the child alone: when it ends, the
    // master reads end of file. The caller's slave stays open here so the
    // line is never seen as hung up before the door opens it.
    close(sysopSlave);
    sysopSlave = -1;
    // The caller's socket too: the test's end sees the connection close
    // when the child ends.
    if (callerSocket >= 0) close(callerSocket);
    callerSocket = -1;
    int error = 0;
    ssize_t got;
    do {
        got = read(errorPipe[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(errorPipe[0]);
    pidFd_ = PidFdOpen(pid_);
    if (got == static_cast<ssize_t>(sizeof error)) {
        errno = error;
        Fail("starting " + args[0]);
    }
    guard.Done();
}

DoorProcess::~DoorProcess() { Stop(); }

// Ends the child if it still runs, with whatever it started in its process
// group (the child leads its own session and group), and closes everything.
void DoorProcess::Stop() {
    if (pid_ > 0 && !exited_) {
        // Not reaped yet (running or a zombie), so the group's number is
        // still the child's: this reaches only the child and what it started.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        Reap(true);
    }
    for (int* fd : {&sysopMaster_, &callerMaster_, &callerSlave_, &pidFd_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

void DoorProcess::Reap(bool block) {
    if (pid_ <= 0 || exited_) return;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done != pid_) return;
    exited_ = true;
    if (WIFEXITED(status))
        exitStatus_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exitStatus_ = 128 + WTERMSIG(status);
    if (pidFd_ >= 0) {
        close(pidFd_);
        pidFd_ = -1;
    }
}

// Reads all that is waiting on one master. End of file or EIO means every
// slave is closed: the master is closed too and no longer polled.
void DoorProcess::Drain(int& master, std::string& bytes, VtScreen& screen) {
    if (master < 0) return;
    char buffer[16384];
    for (;;) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<size_t>(n));
            screen.Feed(std::string_view(buffer, static_cast<size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        close(master);
        master = -1;
        return;
    }
}

void DoorProcess::PumpOnce(int timeoutMs) {
    struct pollfd fds[3];
    int count = 0;
    if (sysopMaster_ >= 0) fds[count++] = {sysopMaster_, POLLIN, 0};
    if (callerMaster_ >= 0 && readCaller_) fds[count++] = {callerMaster_, POLLIN, 0};
    if (pidFd_ >= 0 && !exited_) fds[count++] = {pidFd_, POLLIN, 0};
    // Without a process descriptor to wake on, look for the child's end
    // now and then.
    if (pidFd_ < 0 && !exited_ && (timeoutMs < 0 || timeoutMs > 50)) timeoutMs = 50;
    if (count > 0) {
        int ready;
        do {
            ready = poll(fds, static_cast<nfds_t>(count), timeoutMs);
        } while (ready < 0 && errno == EINTR);
    }
    Drain(sysopMaster_, sysopBytes_, sysopScreen_);
    if (readCaller_) Drain(callerMaster_, callerBytes_, callerScreen_);
    bool wasRunning = !exited_;
    Reap(false);
    if (wasRunning && exited_) {
        // What the child wrote before it ended is already in the masters.
        Drain(sysopMaster_, sysopBytes_, sysopScreen_);
        if (readCaller_) Drain(callerMaster_, callerBytes_, callerScreen_);
    }
}

bool DoorProcess::WaitFor(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = DeadlineAfter(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (exited_) {
            // Nothing more will come once the child has ended and its
            // output has been read.
            PumpOnce(0);
            return done();
        }
        int left = RemainingMs(deadline);
        if (left == 0) return false;
        PumpOnce(left);
    }
}

bool DoorProcess::WaitCallerText(std::string_view text, int timeoutMs) {
    return WaitFor([&] { return callerScreen_.Contains(text) || callerBytes_.find(text) != std::string::npos; },
                   timeoutMs);
}

bool DoorProcess::WaitSysopText(std::string_view text, int timeoutMs) {
    return WaitFor([&] { return sysopScreen_.Contains(text) || sysopBytes_.find(text) != std::string::npos; },
                   timeoutMs);
}

bool DoorProcess::WaitCallerBytes(std::string_view bytes, int timeoutMs) {
    return WaitFor([&] { return callerBytes_.find(bytes) != std::string::npos; }, timeoutMs);
}

void DoorProcess::Pump(int milliseconds) {
    auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        PumpOnce(RemainingMs(deadline));
    } while (RemainingMs(deadline) > 0 && (sysopMaster_ >= 0 || callerMaster_ >= 0 || !exited_));
}

// Writes all of `bytes` to a master, reading both sides meanwhile so that a
// child blocked on full output cannot stall the write.
void DoorProcess::WriteAll(int master, std::string_view bytes) {
    auto deadline = DeadlineAfter(10000);
    while (!bytes.empty()) {
        if (master < 0) return;
        ssize_t n = write(master, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Fail("writing to a terminal");
        if (RemainingMs(deadline) == 0) throw std::runtime_error("writing to a terminal: timed out");
        struct pollfd fds[3];
        int count = 0;
        fds[count++] = {master, POLLOUT, 0};
        if (sysopMaster_ >= 0 && sysopMaster_ != master) fds[count++] = {sysopMaster_, POLLIN, 0};
        if (callerMaster_ >= 0 && callerMaster_ != master && readCaller_) fds[count++] = {callerMaster_, POLLIN, 0};
        poll(fds, static_cast<nfds_t>(count), std::min(RemainingMs(deadline), 100));
        Drain(sysopMaster_, sysopBytes_, sysopScreen_);
        if (readCaller_) Drain(callerMaster_, callerBytes_, callerScreen_);
    }
}

void DoorProcess::SendCaller(std::string_view bytes) { WriteAll(callerMaster_, bytes); }

void DoorProcess::SendSysop(std::string_view bytes) { WriteAll(sysopMaster_, bytes); }

int DoorProcess::WaitExit(int timeoutMs) {
    auto deadline = DeadlineAfter(timeoutMs);
    while (!exited_) {
        int left = RemainingMs(deadline);
        PumpOnce(left);
        if (left == 0 && !exited_) return -1;
    }
    return exitStatus_;
}

bool DoorProcess::Running() {
    Reap(false);
    return !exited_;
}

void DoorProcess::HangUpCaller() {
    Drain(callerMaster_, callerBytes_, callerScreen_);
    if (callerMaster_ >= 0) close(callerMaster_);
    if (callerSlave_ >= 0) close(callerSlave_);
    callerMaster_ = -1;
    callerSlave_ = -1;
}

bool DoorProcess::CallerSettings(struct termios& settings) const {
    return callerSlave_ >= 0 && tcgetattr(callerSlave_, &settings) == 0;
}

void DoorProcess::HangUpSysop() {
    Drain(sysopMaster_, sysopBytes_, sysopScreen_);
    if (sysopMaster_ >= 0) close(sysopMaster_);
    sysopMaster_ = -1;
}

void DoorProcess::Signal(int signalNumber) {
    Reap(false);
    if (pid_ > 0 && !exited_) kill(pid_, signalNumber);
}
