// How the program ends: the clean-up list, the signal handlers and the
// self-pipe that carries SIGHUP and SIGTERM into the wait.
#include "platform/lifecycle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <cstdlib>
#include <cstring>


namespace {

constexpr int MaxCleanups = 16;
constexpr int MaxEntries = 4;

// Settings the fatal-signal handler puts back. Written only from the main
// flow; an entry is published by setting Used last.
struct TerminalEntry {
    volatile sig_atomic_t Used;
    int Fd;
    termios Settings;
};
struct FlagsEntry {
    volatile sig_atomic_t Used;
    int Fd;
    int Flags;
};

struct RemovalEntry {
    volatile sig_atomic_t Used;
    char Path[4096];
};

struct ProgramEndState {
    void (*Cleanups[MaxCleanups])() = {};
    int CleanupCount = 0;
    bool CleanupDone = false;
    pid_t InstalledPid = 0;  // 0: InstallProgramEnd not called (unit tests)
    TerminalEntry Terminals[MaxEntries] = {};
    FlagsEntry FileFlags[MaxEntries] = {};
    RemovalEntry Removals[MaxEntries] = {};
    int WakePipe[2] = {-1, -1};
    volatile sig_atomic_t HangupNoted = 0;
    volatile sig_atomic_t TerminateNoted = 0;
    // Bytes the handlers wrote to the pipe, and how many of them had been
    // written when it was last emptied: the pipe is read only when it holds
    // something, so a wait's look at the signals costs no empty read.
    volatile sig_atomic_t WakeBytes = 0;
    sig_atomic_t WakeBytesDrained = 0;
    bool HangupSeen = false;
    bool TerminateSeen = false;
    void (*TerminateHandler)() = nullptr;
} state;

void NoteSignal(int signalNumber) {
    int savedErrno = errno;
    if (signalNumber == SIGHUP) state.HangupNoted = 1;
    if (signalNumber == SIGTERM) state.TerminateNoted = 1;
    if (state.WakePipe[1] >= 0) {
        char byte = static_cast<char>(signalNumber);
        if (write(state.WakePipe[1], &byte, 1) == 1) state.WakeBytes = state.WakeBytes + 1;
    }
    errno = savedErrno;
}

// A fatal signal: only async-signal-safe calls. The terminals and the
// shared file flags are put back, then the signal takes its default course.
void FatalSignal(int signalNumber) {
    for (TerminalEntry& entry : state.Terminals) {
        if (entry.Used) tcsetattr(entry.Fd, TCSANOW, &entry.Settings);
    }
    for (FlagsEntry& entry : state.FileFlags) {
        if (entry.Used) fcntl(entry.Fd, F_SETFL, entry.Flags);
    }
    for (RemovalEntry& entry : state.Removals) {
        if (entry.Used) unlink(entry.Path);
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void AtExitCleanup() { RunCleanupOnce(); }

// The entry for `fd` (its own or a free one), taken out of use while the
// caller fills it in and publishes it by setting Used again; null for fd -1
// or a full table.
template <typename Entry>
Entry* SlotFor(Entry (&entries)[MaxEntries], int fd) {
    if (fd < 0) return nullptr;
    Entry* slot = nullptr;
    for (Entry& entry : entries) {
        if (entry.Used && entry.Fd == fd) slot = &entry;
    }
    for (Entry& entry : entries) {
        if (slot == nullptr && !entry.Used) slot = &entry;
    }
    if (slot == nullptr) return nullptr;
    slot->Used = 0;
    slot->Fd = fd;
    return slot;
}

template <typename Entry>
void Forget(Entry (&entries)[MaxEntries], int fd) {
    for (Entry& entry : entries) {
        if (entry.Used && entry.Fd == fd) entry.Used = 0;
    }
}

void Catch(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void EndProgram(int status) { throw ProgramEnd{status}; }

void InstallProgramEnd() {
    if (state.InstalledPid != 0) return;
    state.InstalledPid = getpid();
    if (pipe2(state.WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) state.WakePipe[0] = state.WakePipe[1] = -1;
    Catch(SIGHUP, NoteSignal, SA_RESTART);
    Catch(SIGTERM, NoteSignal, SA_RESTART);
    Catch(SIGPIPE, SIG_IGN, 0);
    for (int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGINT}) {
        Catch(fatal, FatalSignal, SA_RESETHAND | SA_NODEFER);
    }
    std::atexit(AtExitCleanup);
}

void RegisterCleanup(void (*routine)()) {
    for (int i = 0; i < state.CleanupCount; ++i) {
        if (state.Cleanups[i] == routine) return;
    }
    if (state.CleanupCount < MaxCleanups) state.Cleanups[state.CleanupCount++] = routine;
}

void RunCleanupOnce() {
    // A forked child (the sysop's shell before it runs the shell) never
    // puts the parent's devices back.
    if (state.InstalledPid != 0 && getpid() != state.InstalledPid) return;
    if (state.CleanupDone) return;
    state.CleanupDone = true;
    for (int i = state.CleanupCount - 1; i >= 0; --i) state.Cleanups[i]();
}

void RegisterTerminalRestore(int fd, const termios& settings) {
    if (TerminalEntry* slot = SlotFor(state.Terminals, fd)) {
        slot->Settings = settings;
        slot->Used = 1;
    }
}

void ForgetTerminalRestore(int fd) { Forget(state.Terminals, fd); }

void RegisterFlagsRestore(int fd, int flags) {
    if (FlagsEntry* slot = SlotFor(state.FileFlags, fd)) {
        slot->Flags = flags;
        slot->Used = 1;
    }
}

void ForgetFlagsRestore(int fd) { Forget(state.FileFlags, fd); }

void RegisterRemovalAtFatalSignal(const char* path) {
    const std::size_t length = std::strlen(path);
    for (RemovalEntry& entry : state.Removals) {
        if (entry.Used || length >= sizeof entry.Path) continue;
        std::memcpy(entry.Path, path, length + 1);
        entry.Used = 1;
        return;
    }
}

void ForgetRemovalAtFatalSignal(const char* path) {
    for (RemovalEntry& entry : state.Removals) {
        if (entry.Used && std::strcmp(entry.Path, path) == 0) entry.Used = 0;
    }
}

int SignalWakeFd() { return state.WakePipe[0]; }

void CollectSignals() {
    if (state.WakePipe[0] >= 0 && state.WakeBytes != state.WakeBytesDrained) {
        // A signal coming in while the pipe is emptied leaves the counts
        // apart, so the next look empties it again.
        state.WakeBytesDrained = state.WakeBytes;
        char bytes[64];
        while (read(state.WakePipe[0], bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) {
        }
    }
    if (state.HangupNoted) state.HangupSeen = true;
    if (state.TerminateNoted) state.TerminateSeen = true;
}

bool HangupReceived() { return state.HangupSeen || state.HangupNoted; }
bool TerminateRequested() { return state.TerminateSeen || state.TerminateNoted; }

void SetTerminateHandler(void (*handler)()) { state.TerminateHandler = handler; }

void ResetSignalsNoted() {
    CollectSignals();
    state.HangupNoted = 0;
    state.TerminateNoted = 0;
    state.HangupSeen = state.TerminateSeen = false;
    state.TerminateHandler = nullptr;
}

void RunTerminateHandler() {
    if (state.TerminateHandler != nullptr) {
        state.TerminateHandler();
    }
    EndProgram(0);
}
