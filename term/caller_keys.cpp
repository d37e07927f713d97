// The caller's keys and the escape sequences dropped from them.
#include "term/caller_keys.h"

#include <utility>

#include "platform/clock.h"
#include "door/session.h"
#include "door/session_line.h"
#include "serial/com.h"
#include "term/output.h"

namespace {

void CheckCarrier() {
    if (!CarrierPresent()) EndOnCarrierLoss();
}

constexpr char Escape = 27;
// How long the rest of an escape sequence may take to follow its ESC: at
// 2400 bps a byte takes 4 ms, so a whole cursor-key sequence is in well
// within this.
constexpr int64_t SequenceGapMs = 50;

// Waits (sleeping) up to `untilMs` for the caller's next byte; the look at
// the line checks the carrier.
bool CallerByteFollows(int64_t untilMs) {
    return WaitUntil(untilMs, [] { return RemoteCharsWaiting() > 0; }, CarrierWatch::Ignore);
}

}  // namespace

CallerKeyState CallerKeys;

void ResetCallerKeys() { CallerKeys = CallerKeyState{}; }

int RemoteCharsWaiting() {
    if (DoorSession.BaudRate == 1) return 0;
    CheckCarrier();
    int16_t status = 0;
    int count = ComRxCount(SessionPort(), status);
    DoorSession.ForcedExit = status;
    return count;
}

std::string RemoteReadChar() {
    CheckCarrier();
    DoorSession.ForcedExit = 0;
    int16_t status = 0;
    int count = ComRxCount(SessionPort(), status);
    DoorSession.ForcedExit = status;
    if (count <= 0) return "";
    return ComRead(SessionPort(), 1, status);
}

// Cursor and function keys of the caller's terminal arrive as escape
// sequences (ESC [ A, ESC O P, ESC [ 1 5 ~). They mean nothing to the door
// and, echoed, would move the caller's cursor, so a sequence is dropped up
// to its final byte. An ESC not followed at once by "[" or "O" is a key like
// any other.
std::string RemoteKey() {
    if (DoorSession.BaudRate == 1) return "";
    for (;;) {
        if (!CallerKeys.HeldKey.empty()) return std::exchange(CallerKeys.HeldKey, std::string());
        if (RemoteCharsWaiting() <= 0) return "";
        std::string key = RemoteReadChar();
        if (key.size() != 1 || key[0] != Escape) return key;
        const int64_t until = NowMs() + SequenceGapMs;
        if (!CallerByteFollows(until)) return key;
        std::string next = RemoteReadChar();
        if (next != "[" && next != "O") {
            CallerKeys.HeldKey = next;
            return key;
        }
        // Parameters and intermediates, then the final byte (@ to ~).
        while (CallerByteFollows(until)) {
            std::string c = RemoteReadChar();
            if (!c.empty() && c[0] >= '@' && c[0] <= '~') break;
        }
    }
}
