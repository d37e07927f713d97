// The program's one way to wait (first body).
#include "serial/wait.h"

#include <poll.h>

#include "door/clock.h"

unsigned WaitForEvents(int64_t deadlineMs) {
    if (FakeClockActive()) {
        if (deadlineMs >= 0 && deadlineMs > NowMs()) AdvanceFakeClock(deadlineMs - NowMs());
        return WaitTimedOut;
    }
    int64_t now = NowMs();
    int timeout = deadlineMs < 0 ? -1 : static_cast<int>(deadlineMs > now ? deadlineMs - now : 0);
    poll(nullptr, 0, timeout);
    return WaitTimedOut;
}
void SetLocalKeyboard(int, bool (*)()) {}
void SetBeforeSleepHook(void (*)()) {}
