// The sysop's function keys, served from the input wait. They come only from
// the local keyboard (LocalKey); nothing the caller sends reaches here.
#include "gatewright/sysop_key.h"

#include "console/sysop.h"
#include "console/screen_save.h"
#include "console/sysop_shell.h"
#include "console/window.h"
#include "platform/clock.h"
#include "platform/lifecycle.h"
#include "gatewright/session.h"
#include "session/session_end.h"
#include "session/session_line.h"
#include "term/status.h"
#include "serial/com.h"
#include "term/codes.h"
#include "gatewright/output.h"

namespace {

enum ScanCode : unsigned char {
    ScanAltX = 45,
    ScanAltN = 49,
    ScanF3 = 61,
    ScanF4 = 62,
    ScanF5 = 63,
    ScanF7 = 65,
    ScanF8 = 66,
};

// The wait for the sysop's own shell saw the caller leave or run out of time.
bool shellLimitReached = false;

void Toggle(float& flag) { flag = flag == 0 ? -1 : 0; }

void ShellForSysop(int64_t& deadline) {
    NewLines(2);
    ShowColor("Sysop has exited to DOS, please wait...", 0, 1, 11);
    // The saved file only shows the screen; the shell draws on the real
    // terminal and the screen comes back from the door's own copy, so a file
    // that cannot be written (a read-only directory) must not keep the sysop
    // out.
    static_cast<void>(SaveScreen());
    bool remote = DoorSession.BaudRate != 1;
    int16_t status = 0;
    if (remote) {
        // The caller sees the message before the line is held: what is
        // queued goes to the line now, as far as it takes it without waiting.
        int queued = 0, sent = 0;
        ComQueued(SessionPort(), queued, sent, status);
        ComHold(SessionPort(), status);
    }
    // A shell that runs elsewhere (a watcher's) is waited for only while
    // the caller is there and has time left. The sysop's own shell runs on
    // past that, but the session is over then: the drop file goes back at
    // once, and the session ends when the shell does.
    ShellWaitLimit limit;
    if (remote) limit.Over = [] { return CarrierPresent() == 0; };
    limit.DeadlineMs = TimeUpMs();
    // (A caller whose time ran out is still on the line, and is given the
    // closing in full once the shell ends.)
    shellLimitReached = false;
    limit.Reached = [] {
        shellLimitReached = true;
        if (!CarrierPresent()) NoteCarrierLoss();
        WriteBackAhead();
    };
    Failure notStarted;
    const int shell = RunSysopShell(&notStarted, limit);
    if (remote) ComRelease(SessionPort(), status);
    // The screen is back from the copy even when the file could not go.
    static_cast<void>(RestoreScreen());
    // The board ended the door while the shell ran: the shell is gone and
    // the terminal back, and the session ends as a signal ends it anywhere.
    if (shell == ShellSignalled) RunTerminateHandler();
    if (shell == ShellAbandoned || shellLimitReached) {
        // The caller hung up or ran out of time: the session ends now, as
        // it would at a prompt, and the drop file goes back.
        if (SessionEndedBy() == SessionEndReason::CarrierLost || !CarrierPresent()) EndOnCarrierLoss();
        if (MinutesLeftNow() <= 0) TimeWarnings(0);
    }
    if (notStarted) {
        // Only on the sysop's screen: the caller was told to wait.
        LocalColour(12, 0);
        LocalPrint(PrintableText("The shell ( " + notStarted.Target + " ) could not be started: " +
                                 notStarted.Reason()),
                   1);
    }
    NewLines(2);
    ShowColor("Thank you for waiting!", 0, 1, 11);
    deadline = SessionSecond() + static_cast<int64_t>(DoorSession.IdleTimeout);
}

}  // namespace

void SysopKey(const std::string& key, int64_t& deadline) {
    if (key.size() < 2 || key[0] != '\0') return;
    switch (static_cast<unsigned char>(key[1])) {
    case ScanF8:
        // The caller goes back to the board; the closing says so.
        EndSession(SessionEndReason::SysopEnded);
    case ScanF3:
        Toggle(DoorSession.PrinterFlag);
        DrawStatusLine();
        break;
    case ScanF4:
        Toggle(DoorSession.PageBell);
        DrawStatusLine();
        break;
    case ScanF7:
        Toggle(DoorSession.CallerAlarm);
        DrawStatusLine();
        break;
    case ScanAltX:
        Toggle(DoorSession.ExitToDos);
        DoorSession.SysopNext = 0;
        DrawStatusLine();
        break;
    case ScanAltN:
        Toggle(DoorSession.SysopNext);
        DoorSession.ExitToDos = 0;
        DrawStatusLine();
        break;
    case ScanF5:
        ShellForSysop(deadline);
        break;
    default:
        break;
    }
}
