// The program's one way to wait.
//
// Sleeps in poll() until a watched descriptor is ready, a local key is
// waiting, a signal came in, or the deadline passes. What the wait watches
// is registered with it: the sysop's keyboard, the signal pipe, and wait
// clients (the serial driver) that name their descriptors afresh before
// every sleep and check, without waiting, what is ready before and after it.
// An idle program uses no CPU: there is no periodic wake-up.
#pragma once

#include <poll.h>

#include <cstdint>

enum WaitResult : unsigned {
    WaitTimedOut = 0,
    WaitCallerInput = 1,   // new bytes came into the receive ring since the
                           // previous wait (or the line hung up)
    WaitLocalKey = 2,      // local keys came into the keyboard's queue
                           // since the previous wait
    WaitSignal = 4,        // SIGHUP arrived (and was handled)
};

// `deadlineMs` is in NowMs() terms (platform/clock.h); -1 waits without
// limit. What is ready before the sleep ends the wait at once, after one
// look at every descriptor without sleeping. The wait may also come back before the deadline with nothing to
// report (a line took bytes that waited to be sent): callers check their own
// deadline and the receive ring, and wait again. Bytes already reported and
// left in the ring do not wake the next wait, nor do local keys already
// reported and left in their queue.
// With a fake clock set and nothing ready, the clock is moved on to the
// deadline instead of sleeping.
unsigned WaitForEvents(int64_t deadlineMs);

// The sysop's keyboard: its descriptor (-1 for none) and a routine that
// reads, without waiting, whatever the descriptor holds into the key queue
// and says whether keys are queued. The wait calls it before and after
// every sleep, so a readable keyboard never keeps the wait awake.
void SetLocalKeyboard(int fd, bool (*pending)());

// Called before every sleep (the screen mirror draws there).
void SetBeforeSleepHook(void (*hook)());

// Whether the person at the sysop's terminal is the caller (a local
// session). Then that terminal going away (the keyboard's descriptor gone)
// ends the session through the terminate handler, as SIGHUP ends every
// session. Without a routine it never is.
void SetSysopIsCaller(bool (*isCaller)());

// One descriptor for the coming sleep: what to ask poll() for and what to
// run on what it reported. The routine returns WaitResult bits.
struct WaitWatch {
    int Fd = -1;
    short Events = 0;
    unsigned (*OnEvents)(int fd, short revents) = nullptr;
};

// The descriptors of one sleep. Adding a descriptor twice asks for both
// events under the first routine. Room for the lines (each with its modem
// watch), the keyboard, the signal pipe and the watch socket with its
// watchers.
struct WatchList {
    static constexpr int Capacity = 24;
    WaitWatch Watches[Capacity];
    int Count = 0;

    void Add(int fd, short events, unsigned (*onEvents)(int, short) = nullptr);
};

// Something the wait serves. Every routine may be left out.
struct WaitClient {
    // Runs before and after every sleep: does what needs no waiting and
    // returns the WaitResult bits it found.
    unsigned (*Ready)() = nullptr;
    // Adds the descriptors to watch during the coming sleep.
    void (*Watch)(WatchList& list) = nullptr;
    // The longest the coming sleep may last in milliseconds, -1 for no limit.
    int (*LongestSleepMs)() = nullptr;
};

// Registers a client once (a second call with the same routines does
// nothing). Clients are served in the order they were added; the serial
// driver adds itself whenever it opens a line.
void AddWaitClient(const WaitClient& client);
// Takes a client added with the same routines off the list again.
void RemoveWaitClient(const WaitClient& client);

// A client served while this lives: added when it is made, taken off when
// it goes, however the scope is left.
class WaitClientHeld {
public:
    explicit WaitClientHeld(const WaitClient& client) : client_(client) { AddWaitClient(client_); }
    ~WaitClientHeld() { RemoveWaitClient(client_); }
    WaitClientHeld(const WaitClientHeld&) = delete;
    WaitClientHeld& operator=(const WaitClientHeld&) = delete;

private:
    WaitClient client_;
};

// While one of these lives, the wait ends nothing itself: a SIGTERM or
// SIGHUP not yet acted on, and the sysop's keyboard hanging up, are reported
// as WaitSignal and left for the first wait after it to act on. It is for a
// wait that must not be cut into (the pause between two tones of the console
// bell) or that ends on a signal itself (the plain console's read before the
// door runs); such a waiter stops waiting on WaitSignal, since every wait in
// the meantime reports it again. One held with `reportOnce` has it reported
// to the first wait that sees it alone, so that its holder can still sleep
// in the wait while it acts on it (the sysop's shell told to end, and
// waited for a bounded time).
class EndingsHeld {
public:
    explicit EndingsHeld(bool reportOnce = false);
    ~EndingsHeld();
    EndingsHeld(const EndingsHeld&) = delete;
    EndingsHeld& operator=(const EndingsHeld&) = delete;

private:
    bool reportOnce_;
};

// The program has begun to end in order (the door's close runs its goodbye
// and its write-back): from now on a SIGTERM or SIGHUP, and the sysop's
// keyboard hanging up, start no second ending through the terminate
// handler; the one under way runs on to its end, which its own limits
// bound. A SIGHUP is still reported as WaitSignal once.
void MarkEndingUnderWay();

// Everything as at program start: nothing reported, no keyboard, hook,
// clients or local-caller routine (their owners set them again when they
// open).
void ResetWaitState();
