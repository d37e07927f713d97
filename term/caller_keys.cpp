// The caller's keys: the key reader fed from the receive ring, and the wait
// for the rest of a sequence.
#include "term/caller_keys.h"

#include "platform/clock.h"
#include "gatewright/session.h"
#include "session/session_line.h"
#include "serial/com.h"
#include "serial/ring.h"
#include "term/caller_utf8.h"
#include "term/key_reader.h"
#include "gatewright/output.h"

namespace {

void CheckCarrier() {
    if (!CarrierPresent()) EndOnCarrierLoss();
}

// The reader for the caller's character set, made anew when the set is
// decided (UTF8=AUTO decides after the line is open).
CallerKeyReader& Reader() {
    if (CallerKeys.ReaderUtf8 != CallerUtf8) {
        CallerKeys.Reader = CallerKeyReader(CallerUtf8);
        CallerKeys.ReaderUtf8 = CallerUtf8;
    }
    return CallerKeys.Reader;
}

// Waits (sleeping) up to `untilMs` for the caller's next byte; the look at
// the line checks the carrier.
bool CallerByteFollows(int64_t untilMs) {
    return WaitUntil(untilMs, [] { return RemoteCharsWaiting() > 0; }, CarrierWatch::Ignore);
}

}  // namespace

CallerKeyState CallerKeys;

void ResetCallerKeys() { CallerKeys = CallerKeyState{}; }

bool RemoteKeysLeft() { return CallerKeys.BytesLeft; }

namespace {

// What the ring holds, after the carrier check; with `look`, once the
// driver has read what the line holds (ComRxCount's kick).
int BytesWaiting(bool look) {
    if (DoorSession.BaudRate == 1) return 0;
    CheckCarrier();
    int16_t status = 0;
    int count = look ? ComRxCount(SessionPort(), status) : ComRxWaiting(SessionPort(), status);
    DoorSession.ForcedExit = status;
    return count;
}

}  // namespace

// What the ring holds, with no look at the line: every reader that finds
// nothing waits next (the input loop, the wait for the rest of a sequence,
// the character set probe), and the wait reads the line. A look here would
// be a second poll of the line for every key and every prompt.
int RemoteCharsWaiting() { return BytesWaiting(false); }

std::string RemoteReadChar() {
    CheckCarrier();
    DoorSession.ForcedExit = 0;
    int16_t status = 0;
    std::string key = ComRead(SessionPort(), 1, status);
    DoorSession.ForcedExit = status;
    return key;
}

// The caller's next key, or "" when none has come. The bytes of a key that
// takes several (an escape sequence, a UTF-8 character) are waited for while
// each follows the one before within the gap; a cursor or function key then
// gives no key at all, so that, echoed, it cannot move the caller's cursor.
std::string RemoteKey() {
    if (DoorSession.BaudRate == 1) return "";
    CallerKeyReader& reader = Reader();
    std::string& ready = CallerKeys.ReadyKeys;
    // A caller whose last ring's worth made no key is flooding the line:
    // then every byte taken is followed by a look at the line, so that what
    // keeps coming is read, and dropped past the full ring, as fast as it
    // comes, as a UART's overrun drops it, instead of piling up in the
    // kernel until the sender stops.
    const bool flooded = CallerKeys.BytesLeft;
    CallerKeys.BytesLeft = false;
    // Bytes that make no key (sequences without end) are read at most one
    // ring's worth at a time: the waiter looks at its limits in between.
    for (int budget = RingSize; ready.empty(); --budget) {
        if (budget == 0) {
            CallerKeys.BytesLeft = true;
            return "";
        }
        if (BytesWaiting(flooded) <= 0) {
            if (!reader.Pending()) return "";
            if (!CallerByteFollows(NowMs() + SequenceGapMs(DoorSession.BaudRate))) {
                reader.GapPassed(ready);
                if (ready.empty()) return "";
                break;
            }
        }
        std::string byte = RemoteReadChar();
        if (byte.empty()) return "";
        reader.Take(static_cast<unsigned char>(byte[0]), ready);
    }
    std::string key(1, ready[0]);
    ready.erase(0, 1);
    return key;
}
