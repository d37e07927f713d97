// The session's ends while the caller's line takes none of the output.
#include "term/stalled_output.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "console/local_keys.h"
#include "gatewright/session.h"
#include "platform/clock.h"
#include "session/session_end.h"
#include "term/status.h"

namespace {

constexpr unsigned char ScanF8 = 66;

}  // namespace

void ServeStalledOutput(int64_t idleDeadline) {
    const double minutes = MinutesLeftNow();
    if (minutes <= 0) {
        DoorSession.MinutesLeft = static_cast<float>(minutes);
        GiveTimeUp();
    }
    if (SessionSecond() >= idleDeadline) EndSession(SessionEndReason::IdleTimeOut);
    const char f8[] = {'\0', static_cast<char>(ScanF8)};
    if (TakeLocalKey(std::string_view(f8, sizeof f8))) EndSession(SessionEndReason::SysopEnded);
}

int64_t StalledOutputCheckMs(int64_t idleDeadline) {
    const auto logoffSecond = static_cast<int64_t>(std::ceil(DoorSession.LogoffMinute)) * 60;
    return std::max(NowMs(), std::min(MomentOfSessionSecond(idleDeadline), MomentOfSessionSecond(logoffSecond)));
}
