// The sysop's status area: rows 24 and 25 of the local screen (window 2).
//
//   row 24: node (network mode) | (speed) caller | (PBA) | (GR) | Timeleft :  n
//   row 25:  Gatewright 4.0 | program and version, centred in 48 | start time | XN clock
#include "gatewright/status.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "console/screen.h"
#include "console/window.h"
#include "gatewright/output.h"
#include "gatewright/session.h"
#include "platform/clock.h"
#include "session/number_text.h"
#include "session/session_line.h"

namespace {

constexpr int Black = 0, Blue = 1, Red = 4, White = 7, Yellow = 14;
constexpr int BlinkingWhite = 23;
constexpr std::size_t ProgramTextWidth = 48;

// A caller who hung up keeps the speed the line had: the session turned
// local only so that nothing more is sent.
std::string SpeedText() {
    if (DoorSession.BaudRate != 1) return std::to_string(DoorSession.BaudRate);
    return CarrierLostSpeed() != 0 ? std::to_string(CarrierLostSpeed()) : "Local";
}

std::string NodeText() {
    std::string node = BareNumber(DoorSession.Node, 7);
    if (node.size() == 1) node.push_back(' ');
    return node;
}

std::string FlagsText() {
    std::string flags = "(";
    if (DoorSession.PrinterFlag == -1) flags += "P";
    if (DoorSession.PageBell == -1) flags += "B";
    if (DoorSession.CallerAlarm == -1) flags += "A";
    return flags + ")";
}

std::string TerminalText() {
    if (DoorSession.Graphics == 2) return "(AVT)";
    if (DoorSession.Graphics == 1) return "(GR)";
    if (DoorSession.Graphics == 0) return "(NGR)";
    return "()";
}

// Centred in 48 columns; a longer text cannot be centred and is cut to 48.
std::string ProgramText() {
    std::string text = DoorSession.ProgramName + " " + DoorSession.ProgramVersion;
    if (text.size() > ProgramTextWidth) text.resize(ProgramTextWidth);
    return std::string((ProgramTextWidth - text.size()) / 2, ' ') + text;
}

// What the status rows showed when they were last drawn: everything they
// are drawn from, the rows' cells and where window 2's cursor stood. The
// door draws the status line before nearly every text it writes; while none
// of it has changed, drawing again would store the same cells.
struct StatusShown {
    bool Valid = false;
    int64_t ClockMinute = 0;  // the clock shows whole minutes
    float NetworkMode = 0, Node = 0, PrinterFlag = 0, PageBell = 0, CallerAlarm = 0, Graphics = 0,
          MinutesLeft = 0, ExitToDos = 0, SysopNext = 0;
    int32_t BaudRate = 0;
    std::string CallerName, ProgramName, ProgramVersion, DoorStartTime;
    uint8_t Cells[2 * ScreenColumns * 2] = {};
    int CursorRow = 0, CursorColumn = 0;
} shown;

constexpr int StatusCellsAt = (ScreenRows - 2) * ScreenColumns * 2;

void WindowTwoCursor(int& row, int& column) {
    int16_t status = 0;
    WinGetCursor(2, row, column, status);
}

bool StatusAsShown(int64_t clockMinute) {
    const DoorSessionRecord& d = DoorSession;
    if (!shown.Valid || !OutputIsLive() || shown.ClockMinute != clockMinute) return false;
    if (shown.NetworkMode != d.NetworkMode || shown.Node != d.Node || shown.PrinterFlag != d.PrinterFlag ||
        shown.PageBell != d.PageBell || shown.CallerAlarm != d.CallerAlarm || shown.Graphics != d.Graphics ||
        shown.MinutesLeft != d.MinutesLeft || shown.ExitToDos != d.ExitToDos || shown.SysopNext != d.SysopNext ||
        shown.BaudRate != d.BaudRate || shown.CallerName != d.CallerName || shown.ProgramName != d.ProgramName ||
        shown.ProgramVersion != d.ProgramVersion || shown.DoorStartTime != d.DoorStartTime)
        return false;
    int row = 0, column = 0;
    WindowTwoCursor(row, column);
    return row == shown.CursorRow && column == shown.CursorColumn &&
           std::memcmp(shown.Cells, TextScreen + StatusCellsAt, sizeof shown.Cells) == 0;
}

void RememberStatus(int64_t clockMinute) {
    const DoorSessionRecord& d = DoorSession;
    shown.Valid = OutputIsLive();
    shown.ClockMinute = clockMinute;
    shown.NetworkMode = d.NetworkMode;
    shown.Node = d.Node;
    shown.PrinterFlag = d.PrinterFlag;
    shown.PageBell = d.PageBell;
    shown.CallerAlarm = d.CallerAlarm;
    shown.Graphics = d.Graphics;
    shown.MinutesLeft = d.MinutesLeft;
    shown.ExitToDos = d.ExitToDos;
    shown.SysopNext = d.SysopNext;
    shown.BaudRate = d.BaudRate;
    shown.CallerName = d.CallerName;
    shown.ProgramName = d.ProgramName;
    shown.ProgramVersion = d.ProgramVersion;
    shown.DoorStartTime = d.DoorStartTime;
    std::memcpy(shown.Cells, TextScreen + StatusCellsAt, sizeof shown.Cells);
    WindowTwoCursor(shown.CursorRow, shown.CursorColumn);
}

}  // namespace

void DrawStatusLine() {
    int row = 1, column = 1;
    int16_t status = 0;
    WinGetCursor(1, row, column, status);
    const int64_t clockMinute = NowMs() / 60000;
    if (StatusAsShown(clockMinute)) {
        DoorSession.CurrentWindow = 1;
        WinSetCursor(1, row, column, status);
        return;
    }
    DoorSession.CurrentWindow = 2;

    LocalCursorTo(24, 1);
    if (DoorSession.NetworkMode == 1) {
        LocalColour(Yellow, Red);
        LocalPrint(NodeText(), 0);
    } else {
        LocalColour(Black, White);
        LocalPrint("  ", 0);
    }
    LocalColour(Black, White);
    LocalPrint(" (" + SpeedText() + ") " + DoorSession.CallerName, 0);
    LocalPadTo(40);
    LocalPrint(FlagsText(), 0);
    LocalPadTo(46);
    LocalPrint(TerminalText(), 0);
    LocalPadTo(62);
    LocalPrint("Timeleft : " + NumberText(DoorSession.MinutesLeft), 0);
    LocalPadTo(80);

    LocalCursorTo(25, 1);
    LocalColour(Blue, White);
    LocalPrint(" Gatewright 4.0", 0);
    LocalColour(Black, White);
    LocalPrint(ProgramText(), 0);
    LocalPadTo(68);
    LocalPrint(DoorSession.DoorStartTime, 0);
    LocalColour(BlinkingWhite, Black);
    std::string flags;
    if (DoorSession.ExitToDos == -1) flags += "X";
    if (DoorSession.SysopNext == -1) flags += "N";
    LocalPrint(flags, 0);
    LocalColour(Black, White);
    if (DoorSession.ExitToDos == 0 && DoorSession.SysopNext == 0) LocalPrint(" ", 0);
    LocalPrint(ClockTime(), 0);
    LocalPadTo(80);

    RememberStatus(clockMinute);
    DoorSession.CurrentWindow = 1;
    WinSetCursor(1, row, column, status);
}

void ForgetStatusShown() { shown = StatusShown{}; }

void LocalPadTo(int column) {
    int row = 0, current = 0;
    int16_t status = 0;
    WinGetCursor(DoorSession.CurrentWindow, row, current, status);
    if (column > current) LocalPrint(std::string(static_cast<std::size_t>(column - current), ' '), 0);
}
