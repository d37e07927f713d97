#include "door/doorclose.h"

#include <cstdint>

#include "door/dropfiles.h"
#include "gatewright/failure_report.h"
#include "gatewright/session.h"
#include "session/session_end.h"
#include "session/session_line.h"
#include "term/status.h"
#include "serial/com.h"
#include "platform/lifecycle.h"
#include "platform/wait.h"
#include "serial/line.h"
#include "term/codes.h"
#include "gatewright/output.h"

namespace {

void ShowGoodbye() {
    ShowColor("Closing Door ", 0, 0, 10);
    for (int dot = 0; dot < 3; ++dot) {
        PauseSeconds(1);
        ShowColor(". ", 0, 0, 13);
    }
    ShowColor("Click!", 0, 1, 12);
    ShowColor("Returning you to PCBoard ", 0, 0, 14);
    ShowColor(". . . ", 0, 0, 13);
    ShowColor("Please wait ", 0, 0, 15);
    ShowColor(". . .", 0, 1, 13);
}

void WriteBackDropFile() {
    if (DoorCloseRecord.DropFileWritten) return;
    DoorCloseRecord.DropFileWritten = true;
    const DropFileKind* kind = FindDropFileKind(DoorSession.DropFileType);
    if (kind && kind->Write) kind->Write();
}

// What the end of a session shows before the goodbye: a caller who hung up
// is told on the local screen, both rows cleared to their ends (the window
// takes ANSI) so no tail of an older message stands after the words. The
// other reasons were told by what noted them.
void CloseSessionFor(SessionEndReason reason) {
    if (reason == SessionEndReason::CarrierLost) {
        LocalColour(12, 0);
        LocalPrint("\x1b[K", 1);
        LocalPrint("Carrier Dropped...\x1b[K", 1);
    }
    DoorClose();
}

// Every end of a session closes the door.
[[maybe_unused]] const bool ClosingGiven = (SetSessionClosing(CloseSessionFor), true);

}  // namespace

void DoorClose() {
    // A caller who stopped reading gets what the line takes within the
    // ending's limit; the rest is dropped, and the door still ends.
    NoteSessionEnd(SessionEndReason::DoorClosed);
    // A SIGTERM or SIGHUP from here on lets this close run on: it would
    // only start the goodbye over. (A lost carrier or the time running out
    // during the goodbye still closes again from inside, the goodbye then
    // shown once more on the sysop's screen, the write-back once.)
    MarkEndingUnderWay();
    if (!DoorCloseRecord.DropFileWritten) ShowGoodbye();
    WaitTransmitEmpty();
    WriteBackDropFile();
    // With STDIO or CONNECT= the line is open whatever port the drop file
    // named, also none ("COM0:").
    if (DoorSession.BaudRate != 1 && (DoorSession.CommPortName != "COM0:" || CallerLineIsNamed())) {
        int16_t status = 0;
        ComClose(SessionPort(), status);
    }
    // A drop file that could not be written back ends the run as a failure.
    EndProgram(RunExitStatus());
}

DoorCloseState DoorCloseRecord;

void ResetDoorClose() { DoorCloseRecord = DoorCloseState{}; }
