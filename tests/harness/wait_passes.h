// The one wait run again and again until a span has passed, as a pause
// does that leaves alone whatever woke it: a wait with nothing new to report
// sleeps to its deadline, so it comes back once or a few times, not in a
// busy loop.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/wait.h"

struct WaitPasses {
    int Passes = 0;       // times the wait came back
    unsigned Woken = 0;   // every result it gave, or-ed together
};

inline WaitPasses WaitThrough(int64_t spanMs) {
    WaitPasses seen;
    const int64_t end = NowMs() + spanMs;
    while (NowMs() < end) {
        seen.Woken |= WaitForEvents(end);
        ++seen.Passes;
    }
    return seen;
}
