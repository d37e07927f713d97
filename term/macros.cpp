// The "@" macros: values from the session record, the date and time, and
// the actions (bell, clear screen, More and press-a-key prompts).
#include <cmath>
#include <cstdio>
#include <string>

#include "door/clock.h"
#include "door/number_text.h"
#include "door/session.h"
#include "door/status.h"
#include "term/codes.h"
#include "term/display.h"
#include "term/output.h"

namespace {

std::string SystemDate() {
    const LocalDate today = TodayDate();
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", today.Month, today.Day, today.Year);
    return text;
}

std::string FirstNameCased() {
    // With no first name the service would leave an earlier result behind.
    if (DoorSession.FirstName.empty()) return "";
    DoorSession.ServiceCommand = "NAME";
    DoorSession.ServiceArg = DoorSession.FirstName;
    TextService();
    return DoorSession.ServiceResult;
}

void RunService(const char* command) {
    DoorSession.ServiceCommand = command;
    TextService();
}

}  // namespace

std::string ExpandMacro(std::string_view macro) {
    const DoorSessionRecord& s = DoorSession;
    if (macro == "@BYTESLEFT@") return NumberText(s.BytesLeft);
    if (macro == "@BYTELIMIT@") return NumberText(s.ByteLimit);
    if (macro == "@CITY@") return s.City.str();
    if (macro == "@DATAPHONE@") return s.DataPhone.str();
    if (macro == "@DLBYTES@") return NumberText(s.DownloadBytes);
    if (macro == "@DLFILES@") return NumberText(static_cast<int>(s.DownloadCount));
    if (macro == "@EXPDATE@") return s.ExpDate.str();
    if (macro == "@FIRST@") return FirstNameCased();
    if (macro == "@FIRSTU@") return s.FirstName;
    if (macro == "@HOMEPHONE@") return s.HomePhone.str();
    if (macro == "@KBLEFT@") return NumberText(std::trunc(s.BytesLeft / 1024));
    if (macro == "@LASTDATEON@") return s.LastDateOn.str();
    if (macro == "@LASTTIMEON@") return s.LastTimeOn.str();
    if (macro == "@MINLEFT@" || macro == "@TIMELEFT@") return NumberText(MinutesLeftNow());
    if (macro == "@NUMTIMESON@") return NumberText(static_cast<int>(s.TimesOn));
    if (macro == "@SECURITY@") return NumberText(static_cast<int>(s.SecurityLevel));
    if (macro == "@UPBYTES@") return NumberText(s.UploadBytes);
    if (macro == "@UPFILES@") return NumberText(static_cast<int>(s.UploadCount));
    if (macro == "@USER@") return s.CallerName;
    if (macro == "@BOARDNAME@") return s.BoardName;
    if (macro == "@NODE@") return NumberText(s.Node);
    if (macro == "@SYSDATE@") return SystemDate();
    if (macro == "@SYSTIME@") return ClockTime();
    if (macro == "@BEEP@") {
        RingBell();
    } else if (macro == "@CLS@") {
        ClearScreen();
    } else if (macro == "@MORE@") {
        RunService("MORE");
    } else if (macro == "@WAIT@") {
        RunService("PRES");
    }
    return "";
}
