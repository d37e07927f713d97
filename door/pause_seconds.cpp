// A pause that watches the carrier.
#include <cstdint>

#include "door/clock.h"
#include "door/doorclose.h"
#include "door/session.h"
#include "door/status.h"
#include "serial/commopen.h"
#include "serial/wait.h"
#include "term/output.h"

// The pause ends on the whole second n seconds after the current whole
// second, counted on the absolute clock, so a pause that starts just before
// midnight ends just after it. Between carrier checks it sleeps in the
// program's wait; a caller's key or a signal only wakes it for the next
// check.
void PauseSeconds(int seconds) {
    const int64_t endMs = (NowMs() / 1000 + seconds) * 1000;
    for (;;) {
        if (!CarrierPresent()) {
            LocalColour(12, 0);
            LocalPrint("", 1);
            LocalPrint("Carrier Dropped...", 1);
            DoorSession.BaudRate = 1;
            DoorSession.ForcedExit = 1;
            DoorClose();
        }
        DoorSession.ForcedExit = 0;
        if (NowMs() >= endMs) return;
        WaitForEvents(endMs);
    }
}
