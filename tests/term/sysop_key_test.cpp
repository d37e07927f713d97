// The sysop's function keys during input, and that nothing the caller sends
// can act as one.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/sysop.h"
#include "gatewright/session.h"
#include "harness/case_name.h"
#include "input_fixture.h"
#include "platform/lifecycle.h"
#include "term/input.h"
#include "gatewright/output.h"

namespace {

std::string Extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

const std::string F3 = Extended(61), F4 = Extended(62), F5 = Extended(63), F7 = Extended(65),
                  F8 = Extended(66), F10 = Extended(68), AltX = Extended(45), AltN = Extended(49);

class SysopKeyTest : public InputTest {};

struct FlagCase {
    const char* name;
    std::string keys;
    float printer, bell, alarm, exitToDos, sysopNext;  // after the keys
    const char* flagsShown;                             // status row 24 from column 40
    const char* markShown;                              // status row 25, columns 73-74
};

// Start: printer off, page bell on, caller alarm off, both exits off.
const FlagCase FlagKeysToggleAndRedrawTheStatusLineCases[] = {
    {"F3", F3, -1, -1, 0, 0, 0, "(PB)", " 1"},
    {"F3 twice", F3 + F3, 0, -1, 0, 0, 0, "(B)", " 1"},
    {"F4", F4, 0, 0, 0, 0, 0, "()", " 1"},
    {"F7", F7, 0, -1, -1, 0, 0, "(BA)", " 1"},
    {"F3 F4 F7", F3 + F4 + F7, -1, 0, -1, 0, 0, "(PA)", " 1"},
    {"Alt-X", AltX, 0, -1, 0, -1, 0, "(B)", "X1"},
    {"Alt-N", AltN, 0, -1, 0, 0, -1, "(B)", "N1"},
    {"Alt-X then Alt-N", AltX + AltN, 0, -1, 0, 0, -1, "(B)", "N1"},
    {"Alt-N then Alt-X", AltN + AltX, 0, -1, 0, -1, 0, "(B)", "X1"},
    {"Alt-X twice", AltX + AltX, 0, -1, 0, 0, 0, "(B)", " 1"},
    {"F1, F2 and F9 do nothing", Extended(59) + Extended(60) + Extended(67), 0, -1, 0, 0, 0,
     "(B)", " 1"},
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << CaseName(c.name); }

class SysopKeyTestFlagKeysToggleAndRedrawTheStatusLine
    : public SysopKeyTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(SysopKeyTestFlagKeysToggleAndRedrawTheStatusLine, Each) {
    const FlagCase& c = GetParam();
    OpenCallerLine();
    DoorSession.PageBell = -1;
    QueueLocalKeys(c.keys + "\r");
    AskInput("Ask? ", 0, 0, 14);
    EXPECT_EQ(DoorSession.PrinterFlag, c.printer);
    EXPECT_EQ(DoorSession.PageBell, c.bell);
    EXPECT_EQ(DoorSession.CallerAlarm, c.alarm);
    EXPECT_EQ(DoorSession.ExitToDos, c.exitToDos);
    EXPECT_EQ(DoorSession.SysopNext, c.sysopNext);
    EXPECT_EQ(DoorSession.InputText, "");
    // The status line was drawn before the keys (first pass) and again
    // after each, so it shows the flags as they are now.
    std::string flags = c.flagsShown;
    EXPECT_EQ(ScreenRowText(24).substr(39, flags.size()), flags);
    EXPECT_EQ(ScreenRowText(25).substr(72, 2), c.markShown);
    // Nothing of it reaches the caller.
    EXPECT_EQ(CallerReceived(), AnsiColorCode(14, 0) + "Ask? " + AnsiColorCode(11, 0) +
                                    AnsiColorCode(11, 0) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, SysopKeyTestFlagKeysToggleAndRedrawTheStatusLine, ::testing::ValuesIn(FlagKeysToggleAndRedrawTheStatusLineCases),
                         ::testing::PrintToStringParamName());

TEST_F(SysopKeyTest, CallerBytesNeverActAsSysopKeys) {
    // A NUL and a scan code, and the escape sequences an xterm sends for the
    // sysop's keys, all typed by the caller. NULs are dropped and whole
    // escape sequences are dropped as the caller's cursor and function keys;
    // so are ESC and a letter, and an ESC that starts no sequence (a control
    // byte of the caller's).
    const std::string scans = F10 + F8 + F5 + F3 + F4 + F7 + AltX + AltN;
    const std::string sequences = "\x1b[21~\x1b[19~\x1b[15~\x1bOR";
    const std::string plainEscapes = "\x1bx\x1bn\x1b";
    OpenCallerLine();
    DoorSession.PageBell = -1;
    DoorSession.CallerAlarm = -1;
    CallerTypes(scans + sequences + plainEscapes + "\r");
    AskInput("Ask? ", 0, 0, 14);
    std::string withoutNuls;
    for (char c : scans)
        if (c != '\0') withoutNuls += c;
    EXPECT_EQ(DoorSession.InputText, withoutNuls);
    EXPECT_EQ(DoorSession.PrinterFlag, 0);
    EXPECT_EQ(DoorSession.PageBell, -1);
    EXPECT_EQ(DoorSession.CallerAlarm, -1);
    EXPECT_EQ(DoorSession.ExitToDos, 0);
    EXPECT_EQ(DoorSession.SysopNext, 0);
    EXPECT_EQ(DoorSession.ForcedExit, 0);
    std::string received = CallerReceived();
    EXPECT_EQ(received.find("chat"), std::string::npos);
    EXPECT_EQ(received.find("Sysop"), std::string::npos);
    EXPECT_EQ(received, AnsiColorCode(14, 0) + "Ask? " + AnsiColorCode(11, 0) + AnsiColorCode(11, 0) +
                            withoutNuls + "\r\n");
    // The session goes on: the next question is answered as usual.
    CallerTypes("ok\r");
    AskInput("Ask? ", 0, 0, 14);
    EXPECT_EQ(DoorSession.InputText, "ok");
}

TEST_F(SysopKeyTest, F8SendsTheCallerBackAndReadsNothingMore) {
    OpenCallerLine();
    CallerTypes("abc");
    QueueLocalKeys(F8 + "z");
    EXPECT_SESSION_ENDS(AskInput("Ask? ", 0, 0, 14));
    EXPECT_EQ(DoorSession.InputText, "");
    // The sysop's next key is still waiting: nothing was read after F8.
    EXPECT_EQ(LocalKey(), "z");
}

TEST_F(SysopKeyTest, F8MessageReachesTheCaller) {
    OpenCallerLine();
    QueueLocalKeys(F8);
    EXPECT_SESSION_ENDS(AskInput("Ask? ", 0, 0, 14));
    // What the door sent before it closed: three line ends, the message in
    // light red with the bell, a line end.
    std::string expected = "\r\n\r\n\r\n" + AnsiColorCode(12, 0) +
                           "Sysop requested you return to PCBoard...\a\r\n";
    EXPECT_NE(CallerReceivedUntil(expected), "");
}

}  // namespace
