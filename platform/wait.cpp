// The program's one way to wait: poll() on what the clients name, the
// sysop's keyboard and the signal pipe, with every client's non-waiting work
// run before and after every sleep.
#include "platform/wait.h"

#include <cerrno>

#include "platform/clock.h"
#include "platform/lifecycle.h"

namespace {

constexpr int MaxClients = 6;

struct WaitState {
    int KeyboardFd = -1;
    bool (*KeysPending)() = nullptr;
    void (*BeforeSleep)() = nullptr;
    bool (*SysopIsCaller)() = nullptr;
    WaitClient Clients[MaxClients];
    int ClientCount = 0;
    bool TerminateHandled = false;
    bool HangupReported = false;
    bool KeysReported = false;
    int EndingsHeld = 0;  // EndingsHeld objects alive
    int HeldReportOnce = 0;  // of them, those that have a signal reported once
    bool HeldReported = false;
} state;

void SysopTerminalGone() {
    if (state.SysopIsCaller == nullptr || !state.SysopIsCaller() || state.TerminateHandled) return;
    state.TerminateHandled = true;
    RunTerminateHandler();
}

// Runs the terminate handler once, on the first SIGTERM or SIGHUP. A SIGHUP
// comes from the sysop's terminal hanging up (the door leads its session)
// or from the BBS; either way the door closes in order: the goodbye while
// the caller's line is up, the write-back in any case. A line that is down
// says so itself (the driver's carrier), whatever signal came with it.
unsigned TakeSignals() {
    CollectSignals();
    if (state.EndingsHeld > 0) {
        const bool unhandled = (TerminateRequested() && !state.TerminateHandled) ||
                               (HangupReceived() && !state.HangupReported);
        if (!unhandled || (state.HeldReportOnce > 0 && state.HeldReported)) return 0;
        state.HeldReported = true;
        return WaitSignal;
    }
    const bool hangup = HangupReceived() && !state.HangupReported;
    if (hangup) state.HangupReported = true;
    if ((TerminateRequested() || hangup) && !state.TerminateHandled) {
        state.TerminateHandled = true;
        RunTerminateHandler();
    }
    return hangup ? static_cast<unsigned>(WaitSignal) : 0u;
}

// Local keys wake a wait once. A waiter that leaves them queued (a pause,
// the wait for the line to drain) sleeps on; the input loop reads every
// queued key before it waits again.
bool NewLocalKeys() {
    bool pending = state.KeysPending != nullptr && state.KeysPending();
    bool fresh = pending && !state.KeysReported;
    state.KeysReported = pending;
    return fresh;
}

unsigned Ready() {
    unsigned result = TakeSignals();
    for (int i = 0; i < state.ClientCount; ++i) {
        if (state.Clients[i].Ready != nullptr) result |= state.Clients[i].Ready();
    }
    if (NewLocalKeys()) result |= WaitLocalKey;
    return result;
}

// What the keyboard had was read into its queue by Ready(). A keyboard that
// went away would wake every poll: stop asking.
unsigned KeyboardEvents(int, short revents) {
    if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
        if (state.EndingsHeld > 0) return WaitSignal;
        state.KeyboardFd = -1;
        SysopTerminalGone();
    }
    return 0;
}

int TimeoutMs(int64_t deadlineMs) {
    int64_t timeout = -1;
    if (deadlineMs >= 0) {
        timeout = deadlineMs - NowMs();
        if (timeout < 0) timeout = 0;
    }
    for (int i = 0; i < state.ClientCount; ++i) {
        if (state.Clients[i].LongestSleepMs == nullptr) continue;
        const int longest = state.Clients[i].LongestSleepMs();
        if (longest >= 0 && (timeout < 0 || timeout > longest)) timeout = longest;
    }
    if (timeout > 24 * 3600 * 1000) timeout = 24 * 3600 * 1000;
    // The spans above are on the door's clock, which may run faster.
    return static_cast<int>(SleepMsFor(timeout));
}

}  // namespace

void WatchList::Add(int fd, short events, unsigned (*onEvents)(int, short)) {
    for (int i = 0; i < Count; ++i) {
        if (Watches[i].Fd == fd) {
            Watches[i].Events = static_cast<short>(Watches[i].Events | events);
            return;
        }
    }
    if (Count < Capacity) Watches[Count++] = WaitWatch{fd, events, onEvents};
}

unsigned WaitForEvents(int64_t deadlineMs) {
    // News found before the sleep ends the wait, but only after one look at
    // every descriptor without sleeping: a line that always has news (a
    // caller who sends without a pause) must not starve the rest the wait
    // serves (the signal pipe, the keyboard, watchers).
    const unsigned early = Ready();

    WatchList list;
    for (int i = 0; i < state.ClientCount; ++i) {
        if (state.Clients[i].Watch != nullptr) state.Clients[i].Watch(list);
    }
    if (state.KeyboardFd >= 0) list.Add(state.KeyboardFd, POLLIN, KeyboardEvents);
    if (SignalWakeFd() >= 0) list.Add(SignalWakeFd(), POLLIN);

    pollfd fds[WatchList::Capacity];
    for (int i = 0; i < list.Count; ++i) fds[i] = pollfd{list.Watches[i].Fd, list.Watches[i].Events, 0};

    if (state.BeforeSleep != nullptr) state.BeforeSleep();
    bool fake = FakeClockActive();
    int timeout = fake || early != 0 ? 0 : TimeoutMs(deadlineMs);
    int woken = poll(fds, static_cast<nfds_t>(list.Count), timeout);
    if (woken < 0 && errno != EINTR) woken = 0;

    // What the descriptors reported is taken first, so a handler run for a
    // signal of the same wake-up sees the line as it is (a hang-up taken).
    unsigned result = early;
    if (woken > 0) {
        for (int i = 0; i < list.Count; ++i) {
            if (fds[i].revents != 0 && list.Watches[i].OnEvents != nullptr) {
                result |= list.Watches[i].OnEvents(fds[i].fd, fds[i].revents);
            }
        }
    }
    result |= Ready();
    if (result == 0 && fake && deadlineMs >= 0 && deadlineMs > NowMs()) {
        AdvanceFakeClock(deadlineMs - NowMs());
    }
    return result;
}

void SetLocalKeyboard(int fd, bool (*pending)()) {
    state.KeyboardFd = fd;
    state.KeysPending = pending;
    state.KeysReported = false;
}

void SetBeforeSleepHook(void (*hook)()) { state.BeforeSleep = hook; }

void SetSysopIsCaller(bool (*isCaller)()) { state.SysopIsCaller = isCaller; }

void AddWaitClient(const WaitClient& client) {
    for (int i = 0; i < state.ClientCount; ++i) {
        if (state.Clients[i].Ready == client.Ready && state.Clients[i].Watch == client.Watch) return;
    }
    if (state.ClientCount < MaxClients) state.Clients[state.ClientCount++] = client;
}

void RemoveWaitClient(const WaitClient& client) {
    for (int i = 0; i < state.ClientCount; ++i) {
        if (state.Clients[i].Ready != client.Ready || state.Clients[i].Watch != client.Watch) continue;
        for (int j = i + 1; j < state.ClientCount; ++j) state.Clients[j - 1] = state.Clients[j];
        state.Clients[--state.ClientCount] = WaitClient{};
        return;
    }
}

EndingsHeld::EndingsHeld(bool reportOnce) : reportOnce_(reportOnce) {
    ++state.EndingsHeld;
    if (reportOnce_) ++state.HeldReportOnce;
}
EndingsHeld::~EndingsHeld() {
    if (state.EndingsHeld > 0) --state.EndingsHeld;
    if (reportOnce_ && state.HeldReportOnce > 0) --state.HeldReportOnce;
    if (state.EndingsHeld == 0) state.HeldReported = false;
}

void MarkEndingUnderWay() { state.TerminateHandled = true; }

void ResetWaitState() { state = WaitState{}; }
