// The program's one way to wait: poll() on the caller's line, the sysop's
// keyboard and the signal pipe, with the line's service routine run before
// and after every sleep.
#include "serial/wait.h"

#include <poll.h>

#include <cerrno>

#include "door/clock.h"
#include "door/session.h"
#include "serial/channel.h"
#include "serial/lifecycle.h"
#include "serial/service.h"

namespace {

int KeyboardFd = -1;
bool (*KeysPending)() = nullptr;
void (*BeforeSleep)() = nullptr;
bool TerminateHandled = false;
bool HangupReported = false;
bool KeysReported = false;

constexpr int MaxPollFds = 2 * ChannelCount + 2;

struct PollSet {
    pollfd Fds[MaxPollFds];
    int Count = 0;

    void Add(int fd, short events) {
        for (int i = 0; i < Count; ++i) {
            if (Fds[i].fd == fd) {
                Fds[i].events = static_cast<short>(Fds[i].events | events);
                return;
            }
        }
        Fds[Count++] = pollfd{fd, events, 0};
    }
};

// What a line asks poll() for: input unless held; output while bytes wait.
// A line that hung up is left out (it would report POLLHUP for ever).
void AddLines(PollSet& set) {
    for (const Channel& channel : Channels) {
        if (!channel.Open || channel.Held || channel.Device.HungUp) continue;
        set.Add(channel.Device.ReadFd, POLLIN);
        if (channel.Tx.Count > 0) set.Add(channel.Device.WriteFd, POLLOUT);
    }
}

// In local mode the person at the sysop's terminal is the caller: that
// terminal hanging up (SIGHUP, or its descriptor gone) ends the session in
// order through the terminate handler, as a lost carrier ends a remote one.
// A remote caller's session goes on without the sysop's screen.
void SysopTerminalGone() {
    if (DoorSession.DropFileType != "LOCAL" || TerminateHandled) return;
    TerminateHandled = true;
    RunTerminateHandler();
}

// Reports a SIGHUP once and runs the SIGTERM handler once.
unsigned TakeSignals() {
    CollectSignals();
    if (TerminateRequested() && !TerminateHandled) {
        TerminateHandled = true;
        RunTerminateHandler();
    }
    if (HangupReceived() && !HangupReported) {
        HangupReported = true;
        SysopTerminalGone();
        return WaitSignal | WaitCallerInput;
    }
    return 0;
}

// Local keys wake a wait once. A waiter that leaves them queued (a pause,
// the wait for the line to drain) sleeps on; the input loop reads every
// queued key before it waits again.
bool NewLocalKeys() {
    bool pending = KeysPending != nullptr && KeysPending();
    bool fresh = pending && !KeysReported;
    KeysReported = pending;
    return fresh;
}

unsigned Ready() {
    unsigned result = TakeSignals();
    if (ServiceAllChannels()) result |= WaitCallerInput;
    if (NewLocalKeys()) result |= WaitLocalKey;
    return result;
}

int TimeoutMs(int64_t deadlineMs) {
    int64_t timeout = -1;
    if (deadlineMs >= 0) {
        timeout = deadlineMs - NowMs();
        if (timeout < 0) timeout = 0;
    }
    if (TransmitPending() && (timeout < 0 || timeout > ServiceIntervalMs)) timeout = ServiceIntervalMs;
    if (timeout > 24 * 3600 * 1000) timeout = 24 * 3600 * 1000;
    return static_cast<int>(timeout);
}

}  // namespace

unsigned WaitForEvents(int64_t deadlineMs) {
    unsigned result = Ready();
    if (result != 0) return result;

    PollSet set;
    AddLines(set);
    if (KeyboardFd >= 0) set.Add(KeyboardFd, POLLIN);
    if (SignalWakeFd() >= 0) set.Add(SignalWakeFd(), POLLIN);

    if (BeforeSleep != nullptr) BeforeSleep();
    bool fake = FakeClockActive();
    int timeout = fake ? 0 : TimeoutMs(deadlineMs);
    int woken = poll(set.Fds, static_cast<nfds_t>(set.Count), timeout);
    if (woken < 0 && errno != EINTR) woken = 0;

    result = Ready();
    for (int i = 0; i < set.Count; ++i) {
        const pollfd& entry = set.Fds[i];
        constexpr short Gone = POLLHUP | POLLERR | POLLNVAL;
        if (entry.fd == KeyboardFd) {
            // What the keyboard had was read into its queue by Ready(). A
            // keyboard that went away would wake every poll: stop asking.
            if (entry.revents & Gone) {
                KeyboardFd = -1;
                SysopTerminalGone();
            }
            continue;
        }
        if (woken > 0 && (entry.revents & Gone)) {
            for (Channel& channel : Channels) {
                if (channel.Open && !channel.Held && !channel.Device.HungUp && channel.Device.ReadFd == entry.fd) {
                    channel.Device.HungUp = true;
                    channel.InputNoted = false;
                    TakeModemStatus(channel);
                    result |= WaitCallerInput;
                }
            }
        }
    }
    if (result == 0 && fake && deadlineMs >= 0 && deadlineMs > NowMs()) {
        AdvanceFakeClock(deadlineMs - NowMs());
    }
    return result;
}

void SetLocalKeyboard(int fd, bool (*pending)()) {
    KeyboardFd = fd;
    KeysPending = pending;
    KeysReported = false;
}

void SetBeforeSleepHook(void (*hook)()) { BeforeSleep = hook; }
