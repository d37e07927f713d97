// One reset over the platform's units, each of which clears its own record.
#include "platform/platform_reset.h"

#include "platform/clock.h"
#include "platform/closing_lines.h"
#include "platform/lifecycle.h"
#include "platform/wait.h"

void ResetPlatformState() {
    ResetSignalsNoted();
    ResetWaitState();
    ResetClock();
    ResetClosingLines();
}
