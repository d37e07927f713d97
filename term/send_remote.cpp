// The one way bytes reach the caller: carrier check, room in the transmit
// ring, write, and wait until the line has sent it all.
#include <algorithm>
#include <cstdint>

#include "door/clock.h"
#include "door/doorclose.h"
#include "door/session.h"
#include "serial/com.h"
#include "serial/commopen.h"
#include "serial/wait.h"
#include "term/output.h"

namespace {

// A write waits until the bytes already queued plus its own are below this.
constexpr int QueueRoom = 4096;
// The driver's service interval (2 ticks); the longest the wait sleeps
// before it looks at the queue again.
constexpr int64_t ServiceMs = 110;

[[noreturn]] void CarrierDropped() {
    LocalColour(12, 0);
    LocalPrint("", 1);
    LocalPrint("Carrier Dropped...", 1);
    DoorSession.ForcedExit = 1;
    DoorSession.BaudRate = 1;
    DoorClose();
}

// Sleeps until the transmit ring can take `length` more bytes with the total
// staying below the limit. A carrier lost meanwhile ends the session, since
// the ring would never drain.
void WaitForRoom(int length) {
    const int port = SessionPort();
    for (;;) {
        int queued = 0;
        int sent = 0;
        int16_t status = 0;
        ComQueued(port, queued, sent, status);
        if (status != 0 || queued + length < QueueRoom) return;
        WaitForEvents(NowMs() + ServiceMs);
        if (!CarrierPresent()) CarrierDropped();
    }
}

void WritePiece(std::string_view piece) {
    WaitForRoom(static_cast<int>(piece.size()));
    int16_t status = 0;
    ComWrite(SessionPort(), piece, status);
    WaitTransmitEmpty();
}

}  // namespace

void SendRemote(std::string_view text) {
    if (DoorSession.BaudRate == 1) return;
    if (!CarrierPresent()) CarrierDropped();
    DoorSession.ForcedExit = 0;
    if (text.empty()) return;  // a carrier check only
    // A text of QueueRoom bytes or more could never pass the wait, so it goes
    // out in pieces that can.
    constexpr std::size_t piece = QueueRoom - 1;
    for (std::size_t at = 0; at < text.size(); at += piece)
        WritePiece(text.substr(at, std::min(piece, text.size() - at)));
}
