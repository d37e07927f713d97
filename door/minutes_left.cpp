// Minutes left before the log-off minute.
#include "door/clock.h"
#include "door/session.h"
#include "door/status.h"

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
