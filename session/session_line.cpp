// The session's use of the caller's line.
#include "session/session_line.h"

#include <algorithm>
#include <cmath>

#include "gatewright/session.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "serial/com.h"
#include "serial/line.h"
#include "session/session_end.h"

int SpeedCodeOf(int32_t baudRate) {
    switch (baudRate) {
        case 38400: return -384;
        case 57600: return -576;
        case 76800: return -768;
        case 115200: return -1152;
        // The cast wraps what exceeds 32767 to a negative number, so 40000 gives -25536; 19200
        // stays as it is.
        default: return static_cast<int16_t>(baudRate & 0xFFFF);
    }
}

namespace {
// The driver maps the session's port to the caller's line (PORT=, STDIO);
// it asks the session which port that is.
[[maybe_unused]] const bool SessionPortGiven = (SetSessionPortRoutine(SessionPort), true);
}  // namespace

int SessionPort() {
    long port = std::lround(DoorSession.CommPort);
    if (CallerLineIsNamed() && (port < 1 || port > 16)) return 1;
    return static_cast<int>(port);
}

int CarrierPresent() {
    // NoteCarrierLoss sets the rate to 1, so once a loss is noted this reports a carrier and the
    // ending is not started again.
    if (DoorSession.BaudRate == 1) return 1;
    int bits[8];
    int16_t status = 0;
    ComModemBits(SessionPort(), bits, status);
    return bits[0];
}

namespace {

struct LineEndingState {
    bool Dropped = false;
    int32_t CarrierLostAt = 0;  // the line's speed when the caller hung up
} ending;

}  // namespace

int64_t LineOutputLimit() { return SessionOver() ? SessionEndMs() + EndingOutputMs : -1; }

void DropLineOutput() {
    ending.Dropped = true;
    ComDropTransmit(SessionPort());
}

bool LineOutputDropped() { return ending.Dropped; }

void ResetLineEnding() { ending = LineEndingState{}; }

void WaitTransmitEmpty() {
    if (DoorSession.BaudRate == 1 || ending.Dropped) return;
    const int port = SessionPort();
    auto drained = [port] {
        int queued = 0, sent = 0;
        int16_t status = 0;
        ComQueued(port, queued, sent, status);
        // A driver error ends the wait too, which otherwise has no time limit while the session
        // goes on.
        if (status != 0 || queued == 0) return true;
        if (CarrierPresent() == 0) {
            ComDropTransmit(port);
            return true;
        }
        return false;
    };
    // The lambda looks at the carrier itself and drops the queue, so WaitUntil must not: with
    // Watch it would end the session from here. A session that ended at 5000 gives up at 15000.
    if (!WaitUntil(LineOutputLimit(), drained, CarrierWatch::Ignore)) DropLineOutput();
}

int32_t CarrierLostSpeed() { return ending.CarrierLostAt; }

void NoteCarrierLoss() {
    DoorSession.ForcedExit = 1;
    // Saved before the rate is overwritten; a second call finds 1 and keeps the speed saved first.
    if (DoorSession.BaudRate != 1) ending.CarrierLostAt = DoorSession.BaudRate;
    DoorSession.BaudRate = 1;
    NoteSessionEnd(SessionEndReason::CarrierLost);
}

void EndOnCarrierLoss() {
    NoteCarrierLoss();
    EndSession(SessionEndReason::CarrierLost);
}

bool WaitUntil(int64_t deadlineMs, const std::function<bool()>& ready, CarrierWatch watch,
               int64_t stepMs) {
    for (;;) {
        if (watch == CarrierWatch::Watch && !CarrierPresent()) EndOnCarrierLoss();
        // Asked before the deadline, so a condition already met counts even when the time has
        // passed.
        if (ready()) return true;
        const int64_t now = NowMs();
        if (deadlineMs >= 0 && now >= deadlineMs) return false;
        int64_t wake = deadlineMs;
        // At 1000 with a step of 250, a deadline of 1100 wakes at 1100 and no deadline wakes at
        // 1250.
        if (stepMs > 0) wake = deadlineMs < 0 ? now + stepMs : std::min(now + stepMs, deadlineMs);
        WaitForEvents(wake);
    }
}
