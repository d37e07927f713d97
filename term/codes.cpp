// The code writer: plain characters one by one to both sides, "@X" colour
// codes, the three local-only codes, "@@" and "@" macros (values from the
// session record, the date and time, and the actions: bell, clear screen,
// More and press-a-key prompts); and the writers in front of it.
#include "term/codes.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "session/number_text.h"
#include "gatewright/session.h"
#include "session/session_end.h"
#include "session/session_line.h"
#include "term/caller_piece.h"
#include "term/status.h"
#include "console/window.h"
#include "session/text_helpers.h"
#include "gatewright/output.h"

namespace {

// One hexadecimal digit of a colour code; anything else (or a digit missing
// at the end of the text) counts as 0.
int HexDigit(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const char c = text[at];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

int Foreground() { return static_cast<int>(DoorSession.Foreground); }
int Background() { return static_cast<int>(DoorSession.Background); }

// Handles "@X..." at `at`; returns the number of characters it takes.
std::size_t ColourCode(std::string_view text, std::size_t at) {
    const char mode = at + 2 < text.size() ? text[at + 2] : '\0';
    // The local-only codes change the local window alone; the empty write
    // keeps the carrier check of every code.
    switch (mode) {
    case 'b':
        Output().Caller("");
        Output().LocalColour(Foreground() + 16, Background());
        return 3;
    case 'i':
        Output().Caller("");
        Output().LocalColour(Background(), Foreground());
        return 3;
    case 'n':
        Output().Caller("");
        Output().LocalColour(Foreground(), Background());
        return 3;
    default:
        break;
    }
    std::string sequence;
    ColorSequence(sequence, HexDigit(text, at + 3), HexDigit(text, at + 2));
    Output().Caller(sequence);
    return 4;
}


std::string SystemDate() {
    const LocalDate today = TodayDate();
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", today.Month, today.Day, today.Year);
    return text;
}

std::string FirstNameCased() {
    // With no first name the service would leave an earlier result behind.
    if (DoorSession.FirstName.empty()) return "";
    // What the service routine leaves for a name, without a round trip
    // through it.
    DoorSession.ServiceCommand = "NAME";
    DoorSession.ServiceArg = DoorSession.FirstName;
    DoorSession.ServiceResult = NameCase(DoorSession.FirstName);
    return DoorSession.ServiceResult;
}

// The service routine that takes the caller's key for @MORE@ and @WAIT@:
// handed in by the display services, which stand above the input that
// writes through this writer.
struct CodedServiceState {
    void (*Service)() = nullptr;
} codedService;

void RunService(const char* command) {
    DoorSession.ServiceCommand = command;
    if (codedService.Service) codedService.Service();
}


// One macro: its name with both "@" signs and what it gives (an action gives
// an empty text).
struct Macro {
    std::string_view name;
    std::string (*value)();
};

const DoorSessionRecord& S() { return DoorSession; }

const Macro Macros[] = {
    {"@BYTESLEFT@", [] { return NumberText(S().BytesLeft); }},
    {"@BYTELIMIT@", [] { return NumberText(S().ByteLimit); }},
    {"@CITY@", [] { return S().City.str(); }},
    {"@DATAPHONE@", [] { return S().DataPhone.str(); }},
    {"@DLBYTES@", [] { return NumberText(S().DownloadBytes); }},
    {"@DLFILES@", [] { return NumberText(static_cast<int>(S().DownloadCount)); }},
    {"@EXPDATE@", [] { return S().ExpDate.str(); }},
    {"@FIRST@", FirstNameCased},
    {"@FIRSTU@", [] { return S().FirstName; }},
    {"@HOMEPHONE@", [] { return S().HomePhone.str(); }},
    {"@KBLEFT@", [] { return NumberText(std::trunc(S().BytesLeft / 1024)); }},
    {"@LASTDATEON@", [] { return S().LastDateOn.str(); }},
    {"@LASTTIMEON@", [] { return S().LastTimeOn.str(); }},
    {"@MINLEFT@", [] { return NumberText(MinutesLeftNow()); }},
    {"@TIMELEFT@", [] { return NumberText(MinutesLeftNow()); }},
    {"@NUMTIMESON@", [] { return NumberText(static_cast<int>(S().TimesOn)); }},
    {"@SECURITY@", [] { return NumberText(static_cast<int>(S().SecurityLevel)); }},
    {"@UPBYTES@", [] { return NumberText(S().UploadBytes); }},
    {"@UPFILES@", [] { return NumberText(static_cast<int>(S().UploadCount)); }},
    {"@USER@", [] { return S().CallerName; }},
    {"@BOARDNAME@", [] { return S().BoardName; }},
    {"@NODE@", [] { return NumberText(S().Node); }},
    {"@SYSDATE@", SystemDate},
    {"@SYSTIME@", [] { return ClockTime(); }},
    {"@BEEP@", [] {
         RingBell();
         return std::string();
     }},
    {"@CLS@", [] {
         ClearScreen();
         return std::string();
     }},
    {"@MORE@", [] {
         RunService("MORE");
         return std::string();
     }},
    {"@WAIT@", [] {
         RunService("PRES");
         return std::string();
     }},
};

// Characters of a text on both sides, as they stand; the local side only
// while the local echo is on. Characters go in pieces that give both sides
// what one character after another would (term/caller_piece.h); a control
// character is a piece of its own, since the local window may act on it
// (the console bell waits).
void WriteAsIs(std::string_view text) {
    while (!text.empty()) {
        std::size_t length = 1;
        if (static_cast<unsigned char>(text[0]) >= 32) {
            while (length < text.size() && static_cast<unsigned char>(text[length]) >= 32) ++length;
            length = CallerPieceLength(text.substr(0, length));
        }
        const std::string_view piece = text.substr(0, length);
        Output().Caller(piece);
        if (DoorSession.LocalEchoOff == 0) Output().Local(piece);
        text.remove_prefix(length);
    }
}

}  // namespace

std::string ExpandMacro(std::string_view macro) {
    for (const Macro& m : Macros)
        if (m.name == macro) return m.value();
    return "";
}

void WriteCoded(std::string_view text) {
    DrawStatusLine();
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '@') {
            const std::size_t at = std::min(text.find('@', i), text.size());
            WriteAsIs(text.substr(i, at - i));
            i = at;
            continue;
        }
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == 'X') {
            i += ColourCode(text, i);
            continue;
        }
        if (next == '@') {
            i += 2;
            continue;
        }
        const std::size_t close = text.find('@', i + 1);
        if (close == std::string_view::npos) {
            i += 2;  // a lone "@" takes the character after it along
            continue;
        }
        const std::string value = ExpandMacro(text.substr(i, close - i + 1));
        Output().Caller(value);
        Output().Local(value);
        i = close + 1;
    }
}

void ColourAndTimeCheck(int colour) {
    std::string sequence;
    ColorSequence(sequence, colour, static_cast<int>(DoorSession.Background));
    Output().Caller(sequence);

    // "N" skips the time check of this one call.
    if (DoorSession.TimeCheckFlag != "N") {
        DoorSession.MinutesLeft = MinutesLeftNow();
        TimeWarnings(DoorSession.MinutesLeft);
    } else {
        DoorSession.TimeCheckFlag.assign(1, 'Y');
    }
}

void ShowColor(std::string_view text, int bell, int lineFeeds, int colour) {
    ColourAndTimeCheck(colour);
    WriteCoded(text);
    if (bell == 1) RingBell();
    if (lineFeeds > 0) NewLines(lineFeeds);
}

void ShowPlain(std::string_view text, int lineFeeds) {
    WriteCoded(text);
    if (lineFeeds > 0) NewLines(lineFeeds);
}

void ShowTyped(std::string_view text, int colour) {
    ColourAndTimeCheck(colour);
    DrawStatusLine();
    WriteAsIs(text);
}

void ShowLiteral(std::string_view text, int lineFeeds, int colour) {
    ColourAndTimeCheck(colour);
    DrawStatusLine();
    const std::string printable = PrintableText(text);
    WriteAsIs(printable);
    if (lineFeeds > 0) NewLines(lineFeeds);
}

// The warnings as the caller's time runs low, and the end when it is up.
namespace {

void Warn(double minutes, int at, const char* text) {
    if (minutes != at || DoorSession.LastWarning == at) return;
    // "N" keeps the ShowColor of the warning from starting another check.
    DoorSession.TimeCheckFlag = "N";
    NewLines(1);
    ShowColor(text, 1, 1, 12);
    DoorSession.LastWarning = static_cast<float>(at);
}

}  // namespace

void TimeWarnings(double minutes) {
    Warn(minutes, 5, "You have 5 minutes remaining.");
    Warn(minutes, 3, "You have 3 minutes remaining.");
    Warn(minutes, 1, "You have 1 minute remaining.");
    if (minutes <= 0) GiveTimeUp();
}

void SetCodedService(void (*service)()) { codedService.Service = service; }

// Both sides' screens cleared (the @CLS@ action), the status rows drawn again.
void ClearScreen() {
    DoorSession.CurrentWindow = 1;
    // Puts the current colour back on the local window.
    std::string sequence;
    ColorSequence(sequence, static_cast<int>(DoorSession.Foreground),
                  static_cast<int>(DoorSession.Background));
    int16_t status = 0;
    WinClear(1, status);
    if (DoorSession.BaudRate != 1) {
        // An ANSI terminal of today takes a form feed for a line feed, so an
        // ANSI caller gets what the game's full screens send: the colour, the
        // erase (in that colour) and the home. Plain text keeps the form feed.
        if (DoorSession.Graphics == 1)
            SendRemote(sequence + "\x1b[2J\x1b[H");
        else
            SendRemote("\f");
    }
    DrawStatusLine();
}

// Cursor positioning for ANSI callers. The caller's terminal gets the
// position as asked (rows 24 and 25 reach it); the local main window stops
// at row 23 and column 80, and so do the caller's variables.
void CursorTo(int& row, int& column) {
    if (DoorSession.Graphics != 1) return;
    const std::string sequence = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f";
    if (row > 23) row = 23;
    if (column > 80) column = 80;
    LocalCursorTo(row, column);
    if (DoorSession.BaudRate != 1) SendRemote(sequence);
}

void CursorTo(int&& row, int&& column) { CursorTo(row, column); }
