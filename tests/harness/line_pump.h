// Helpers of the serial line tests: the caller's pseudo-terminal as these
// tests open it, a pump that runs the driver until something holds, and a
// recognisable text.
#pragma once

#include <poll.h>

#include <cstdint>
#include <string>

#include "gatewright/testkit/pseudo_terminal.h"
#include "platform/clock.h"

// The caller's side with the test's own slave descriptor kept (so the line's
// settings can be read) and a master that never blocks.
class PtyPair : public PseudoTerminal {
public:
    PtyPair() : PseudoTerminal(PtyOptions{.KeepSlave = true, .NonBlockingMaster = true}) {}
};

// Runs `step` and sleeps briefly in poll() until `done` holds or the
// (generous) time runs out. Returns whether `done` held.
template <typename Step, typename Done>
bool PumpUntil(Step step, Done done, int timeoutMs = 10000) {
    int64_t end = NowMs() + timeoutMs;
    for (;;) {
        step();
        if (done()) return true;
        if (NowMs() > end) return false;
        poll(nullptr, 0, 5);
    }
}

// A text of `length` bytes that shows where each byte came from.
inline std::string Pattern(size_t length, int seed = 0) {
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('!' + (i * 7 + seed) % 90);
    return text;
}
