// The local-mode reader: the person at the sysop's terminal is the caller.
#include "door/local_login.h"

#include <string>

#include "console/sysop.h"
#include "door/dropfile_common.h"
#include "door/startup_messages.h"
#include "gatewright/session.h"
#include "platform/clock.h"
#include "session/text_helpers.h"
#include "term/status.h"

namespace {

constexpr int LightGreen = 10;
constexpr int LightRed = 12;
constexpr int Yellow = 14;

// One answer from the keyboard. Local mode has nobody to ask without a
// terminal, so it ends plainly instead of waiting for ever.
std::string Ask(const std::string& question, int colour) {
    if (!SysopTerminalPresent()) {
        EndStartupPlainly({{"Local mode: no sysop's terminal to ask for a name on.", LightRed}});
    }
    PlainPrint(question + "? ", colour);
    std::string answer;
    if (!PlainReadLine(answer)) {
        EndStartupPlainly({{"", colour}, {"Local mode: the sysop's terminal gave no answer (its input ended).", LightRed}});
    }
    return answer;
}

}  // namespace

void LocalLogin() {
    DoorSession.DataBits = 8;
    DoorSession.SysopName = DoorSession.SysopFirstName + " " + DoorSession.SysopLastName;
    DoorSession.BaudRate = 1;
    DoorSession.ByteLimit = 999;

    PlainClear();
    DoorSession.CallerName = UpperAscii(Ask("Please enter your full complete name", Yellow));
    SplitCallerName();

    const std::string graphics = Ask("Do you want ANSI graphics (Y/N)", LightGreen);
    DoorSession.Graphics = (!graphics.empty() && (graphics[0] == 'Y' || graphics[0] == 'y')) ? 1 : 0;

    DoorSession.MinutesAllowed = 500;
    DoorSession.CommPort = 0;
    // The session's minute: the minute of the day on the day the door
    // started, going on past 1439 after midnight, so the answer given after
    // midnight still counts 500 minutes from now.
    DoorSession.LogoffMinute = static_cast<float>(SessionMinute() + 500);
    DoorSession.MinutesLeft = MinutesLeftNow();
    DoorSession.DoorStartTime = ClockTime();

    DoorSession.PageBell = -1;
    DoorSession.CallerAlarm = -1;
    DoorSession.DisplayFlag = 0;
    DoorSession.PrinterFlag = 0;
    DoorSession.Node = 1;
    DoorSession.Conference = 0;
    DoorSession.LocalEchoOff = 0;
    DoorSession.Foreground = 7;
}
