// The program's one way to wait.
//
// Sleeps in poll() until the caller's line has input, a local key is
// waiting, a signal came in, or the deadline passes. The line's service
// routine runs before and after the sleep; bytes still waiting to be sent
// wake the wait when the device can take them (and every 2 ticks). An idle
// door uses no CPU: there is no periodic wake-up.
#pragma once

#include <cstdint>

enum WaitResult : unsigned {
    WaitTimedOut = 0,
    WaitCallerInput = 1,   // new bytes came into the receive ring since the
                           // previous wait (or the line hung up)
    WaitLocalKey = 2,      // local keys came into the keyboard's queue
                           // since the previous wait
    WaitSignal = 4,        // SIGHUP or SIGTERM arrived
};

// `deadlineMs` is in NowMs() terms (door/clock.h); -1 waits without limit.
// The wait may also come back before the deadline with nothing to report
// (the line took bytes that waited to be sent): callers check their own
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
