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

void WriteBackAheadOfClose() {
    if (DoorCloseRecord.DropFileWritten) return;
    WriteBackDropFile();
    DoorCloseRecord.WrittenAhead = true;
}

// Why the session ends, told before the goodbye. A caller who hung up is
// told on the local screen only, both rows cleared to their ends (the window
// takes ANSI) so no tail of an older message stands after the words. The
// sysop's F8 is a forced exit for the BBS, marked after its text: every text
// sent to the caller clears the mark. A signal and the door's own end tell
// nothing here.
void TellWhy(SessionEndReason reason) {
    switch (reason) {
        case SessionEndReason::CarrierLost:
            LocalColour(12, 0);
            LocalPrint("\x1b[K", 1);
            LocalPrint("Carrier Dropped...\x1b[K", 1);
            break;
        case SessionEndReason::TimeUp:
            NewLines(2);
            ShowColor("Sorry, but your time is up!", 1, 1, 12);
            break;
        case SessionEndReason::IdleTimeOut:
            ShowColor("Sorry, but your keyboard time has expired!", 1, 1, 12);
            break;
        case SessionEndReason::SysopEnded:
            NewLines(3);
            ShowColor("Sysop requested you return to PCBoard...", 1, 1, 12);
            DoorSession.ForcedExit = 1;
            break;
        default:
            break;
    }
}

// The one closing of every session: why, then the door closed.
void CloseSessionFor(SessionEndReason reason) {
    TellWhy(reason);
    DoorClose();
}

// Every end of a session closes the door.
[[maybe_unused]] const bool ClosingGiven =
    (SetSessionClosing(CloseSessionFor), SetSessionWriteBack(WriteBackAheadOfClose), true);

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
    const bool goodbye = !DoorCloseRecord.DropFileWritten || DoorCloseRecord.WrittenAhead;
    DoorCloseRecord.WrittenAhead = false;
    if (goodbye) ShowGoodbye();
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
