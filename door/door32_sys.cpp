#include "door/door32_sys.h"

#include "console/sysop.h"
#include "door/door_start.h"
#include "door/dropfile_common.h"
#include "door/dropfile_items.h"
#include "gatewright/session.h"
#include "session/text_helpers.h"
#include "serial/line.h"

namespace {

// The Graphics value of an emulation: RIP and MaxGfx callers get ANSI, an
// emulation the format does not name plain text.
float GraphicsOfEmulation(int emulation) {
    switch (emulation) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 1;
        case 4: return 1;
        default: return 0;
    }
}

[[noreturn]] void BadItem(const DropFileLines& file, int line, const std::string& what) {
    throw DropFileError{"Drop file ( " + file.Path + " ) line " + std::to_string(line) + ": " + what};
}

}  // namespace

void ReadDoor32Sys(const std::string& irqText, const std::string& addressText) {
    StartDropFileRead();
    ReadDropFileItems([] {
        DoorSessionRecord& s = DoorSession;
        DropFileLines file = ReadDropFileLines(s.DropFilePath);
        const int32_t commType = ExactInt32Item(file, 1, "comm type");
        if (commType < 0 || commType > 2)
            BadItem(file, 1, "comm type " + std::to_string(commType) + ", not 0 (local), 1 (serial) or 2 (telnet)");
        const int32_t handle = ExactInt32Item(file, 2, "handle");
        const int32_t speed = Int32Item(file, 3, "speed");
        LineItem(file, 4, "BBS name");
        s.UserRecord = FloatItem(file, 5, "user number");
        s.CallerName = TrimRight(TextItem(file, 6, "caller's real name"));
        // With ALIAS the board's handle names the caller (in the high scores
        // too), as DOOR.SYS of the same board gives it; an empty one leaves
        // the real name.
        const std::string alias = TrimRight(TextItem(file, 7, "caller's handle"));
        if (DoorStart.AliasName && !alias.empty()) s.CallerName = alias;
        s.SecurityLevel = Int16Item(file, 8, "security level");
        s.MinutesAllowed = FloatItem(file, 9, "minutes left");
        s.Graphics = GraphicsOfEmulation(Int16Item(file, 10, "emulation"));
        s.Node = NodeItem(file, 11, static_cast<float>(ExactInt32Item(file, 11, "node")));

        if (SessionRunsLocal(commType == 0)) {
            s.BaudRate = 1;
            s.CommPort = 0;
            return;
        }
        // The handle is the session's port (port 1), unless STDIO or
        // CONNECT= names the caller's line whatever the file says (a BBS
        // that waits for the door to connect writes the handle -1).
        s.CommPort = 1;
        if (!CallerLineIsNamed()) {
            const HandleKind kind = commType == 2 ? HandleKind::Socket : HandleKind::Terminal;
            if (const Failure failure = CheckInheritedHandle(handle, kind))
                BadItem(file, 2, failure.Target + " " + failure.Reason());
            CallerLine.Handle = handle;
            // A BBS that hands over the very terminal the door runs on
            // leaves no sysop's terminal: the door runs headless, as with
            // STDIO, instead of drawing its mirror on the caller's line.
            if (kind == HandleKind::Terminal && IsSysopTerminal(handle)) CloseSysopTerminal();
            if (kind == HandleKind::Socket && !DoorStart.RawSocket) {
                // TELNET on the command line: the BBS handed the connection
                // over untouched, so the door offers its options as usual.
                CallerLine.TelnetNegotiated = !CallerLine.Telnet;
                CallerLine.Telnet = true;
            }
        }
        s.BaudRate = RemoteSpeed(speed);
    });
    SplitCallerName();
    OpenLineAndStartClock(irqText, addressText);
    DoorSession.PageBell = 0;
    DoorSession.CallerAlarm = 0;
    FinishDropFileRead();
}
