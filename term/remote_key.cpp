// Keys from the caller: one byte at a time from the driver's receive ring,
// with the carrier checked before every look at the line.
#include "door/doorclose.h"
#include "door/session.h"
#include "serial/com.h"
#include "serial/commopen.h"
#include "term/input.h"
#include "term/output.h"

namespace {

// The caller hung up: say so on the local screen, make the session local so
// nothing more is sent, and close the door.
void EndOnCarrierLoss() {
    if (CarrierPresent()) return;
    LocalColour(12, 0);
    LocalPrint("", 1);
    LocalPrint("Carrier Dropped...", 1);
    DoorSession.ForcedExit = 1;
    DoorSession.BaudRate = 1;
    DoorClose();
}

}  // namespace

int RemoteCharsWaiting() {
    if (DoorSession.BaudRate == 1) return 0;
    EndOnCarrierLoss();
    int16_t status = 0;
    int count = ComRxCount(SessionPort(), status);
    DoorSession.ForcedExit = status;
    return count;
}

std::string RemoteReadChar() {
    EndOnCarrierLoss();
    DoorSession.ForcedExit = 0;
    int16_t status = 0;
    int count = ComRxCount(SessionPort(), status);
    DoorSession.ForcedExit = status;
    if (count <= 0) return "";
    return ComRead(SessionPort(), 1, status);
}

std::string RemoteKey() {
    if (DoorSession.BaudRate == 1) return "";
    if (RemoteCharsWaiting() > 0) return RemoteReadChar();
    return "";
}
