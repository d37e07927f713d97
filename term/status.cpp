// Time accounting, the carrier-watching pause and the local cursor: what
// the output path and the status rows (term/status_rows.cpp) stand on.
#include "term/status.h"

#include <cmath>
#include <cstdint>

#include "console/window.h"
#include "gatewright/session.h"
#include "platform/clock.h"
#include "session/session_end.h"
#include "session/session_line.h"

// `LogoffMinute` is the session minute at start plus the minutes allowed and
// is never taken modulo 1440; `SessionMinute` counts on from the start day's
// midnight in the same way, so the difference stays right when the session
// runs past midnight. Once the log-off minute has passed the answer is 0:
// the time is up.
float MinutesLeftNow() {
    const double left = static_cast<double>(DoorSession.LogoffMinute) -
                        static_cast<double>(SessionMinute());
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

// The pause ends on the whole second n seconds after the current whole
// second, counted on the absolute clock, so a pause that starts just before
// midnight ends just after it. A caller's key or a signal only wakes it for
// the next carrier check.
void PauseSeconds(int seconds) {
    const int64_t endMs = (NowMs() / 1000 + seconds) * 1000;
    WaitUntil(endMs, [] {
        DoorSession.ForcedExit = 0;
        return false;
    });
}

// Rounded to the nearest whole number, halves to the even one.
void LocalCursorTo(double row, double column) {
    int16_t status = 0;
    WinSetCursor(DoorSession.CurrentWindow, static_cast<int>(std::nearbyint(row)),
                 static_cast<int>(std::nearbyint(column)), status);
}


// The NowMs() moment a whole second of the session clock begins.
int64_t MomentOfSessionSecond(int64_t second) {
    int64_t now = NowMs();
    // Read after `now`, so the second is never behind it and the moment is
    // never late (at worst one harmless pass early).
    int64_t current = SessionSecond();
    return now - now % 1000 + (second - current) * 1000;
}

int64_t TimeUpMs() {
    return MomentOfSessionSecond(static_cast<int64_t>(std::ceil(DoorSession.LogoffMinute)) * 60);
}

void GiveTimeUp() {
    if (DoorSession.LastWarning == 99) return;
    // 99 stands for the time-up given, and "N" keeps the time check of the
    // closing's text from giving it again. The closing tells the caller.
    DoorSession.TimeCheckFlag.assign(1, 'N');  // not = "N": gcc 12 warns falsely on that copy
    DoorSession.LastWarning = 99;
    EndSession(SessionEndReason::TimeUp);
}
