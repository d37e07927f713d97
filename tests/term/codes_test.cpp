// The code writer: "@X" colour codes, the local-only codes, "@@", macros and
// what is left of malformed ones, as the caller receives them and as the
// sysop's screen shows them.
#include <gtest/gtest.h>

#include <string>

#include "caller_line.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "gatewright/session.h"
#include "term/status.h"
#include "term/codes.h"
#include "gatewright/output.h"

namespace {

class Codes : public CallerLineTest {
protected:
    void SetUp() override {
        CallerLineTest::SetUp();
        DoorSession.CallerName = "JOHN SMITH";
        DoorSession.FirstName = "SMITHERS-JONES";
        DoorSession.SecurityLevel = 10;
    }
};

TEST_F(Codes, CallerReceivesTextWithCodesAndMacrosApplied) {
    struct Case {
        std::string text, bytes, local;
    };
    const Case cases[] = {
        {"Hello @USER@,", "Hello JOHN SMITH,", "Hello JOHN SMITH,"},
        {"mail@home", "mailome", "mailome"},
        {"x@ b c@y", "xy", "xy"},
        {"@user@!", "!", "!"},
        {"@SECURITY@", " 10", " 10"},
        {"a@@b", "ab", "ab"},
        {"@", "", ""},
        {"end@", "end", "end"},
        {"A@X", "A\x1b[0;30;40m", "A"},
        {"@X9Az", "\x1b[1;32;19mz", "z"},
        {"@X0CRed@X07grey", "\x1b[1;31;40mRed\x1b[0;37;40mgrey", "Redgrey"},
        {"@X1f", "\x1b[1;37;44m", ""},
        {"@XG5", "\x1b[0;35;40m", ""},
        {"@X0", "\x1b[0;30;40m", ""},
        {"@X@USER@", "\x1b[0;30;40mSER", "SER"},
        {"@Xbz@Xiy@Xnx", "zyx", "zyx"},
        {"@BEEP@!", "\a!", "!"},
        {"@SYSDATE@ @SYSTIME@", "03-10-2026 12:00", "03-10-2026 12:00"},
        {"@MINLEFT@/@TIMELEFT@", " 60/ 60", " 60/ 60"},
        {"Hi @FIRST@.", "Hi Smithers-jones.", "Hi Smithers-jones."},
    };
    OpenCallerLine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ClearTextScreen();
        LocalCursorTo(1, 1);
        DoorSession.Foreground = 7;
        DoorSession.Background = 0;
        ShowPlain(c.text, 0);
        EXPECT_EQ(CallerReceived(), c.bytes);
        EXPECT_EQ(LocalText(1, 1, static_cast<int>(c.local.size()) + 1), c.local + " ");
    }
}

TEST_F(Codes, ColourCodesColourTheLocalTextAndStayInTheSession) {
    OpenCallerLine();
    ShowPlain("@X0CRed@X07grey", 0);
    EXPECT_EQ(CallerReceived(), "\x1b[1;31;40mRed\x1b[0;37;40mgrey");
    EXPECT_EQ(ScreenAttr(1, 1), 0x0C);
    EXPECT_EQ(ScreenAttr(1, 3), 0x0C);
    EXPECT_EQ(ScreenAttr(1, 4), 0x07);

    // Background 9 shows locally as a blinking attribute.
    ShowPlain("@X9Az", 0);
    EXPECT_EQ(CallerReceived(), "\x1b[1;32;19mz");
    EXPECT_EQ(ScreenAttr(1, 8), 0x9A);

    // A background set by a code stays for later ShowColor texts.
    ShowPlain("@X1Fw", 0);
    EXPECT_EQ(CallerReceived(), "\x1b[1;37;44mw");
    EXPECT_EQ(DoorSession.Foreground, 15);
    EXPECT_EQ(DoorSession.Background, 1);
    ShowColor("y", 0, 0, 14);
    EXPECT_EQ(CallerReceived(), "\x1b[1;33;44my");
    EXPECT_EQ(ScreenAttr(1, 10), 0x1E);
}

TEST_F(Codes, LocalOnlyCodesChangeOnlyTheLocalWindow) {
    OpenCallerLine();
    ShowColor("", 0, 0, 14);
    EXPECT_EQ(CallerReceived(), "\x1b[1;33;40m");
    DoorSession.Background = 1;  // yellow on blue for the local codes below
    ShowPlain("@Xbb@Xii@Xnn", 0);
    EXPECT_EQ(CallerReceived(), "bin");
    EXPECT_EQ(ScreenAttr(1, 1), 0x9E);  // blinking yellow on blue
    EXPECT_EQ(ScreenAttr(1, 2), 0xE1);  // swapped: blue on yellow (blink bit from 14 << 4)
    EXPECT_EQ(ScreenAttr(1, 3), 0x1E);
    EXPECT_EQ(DoorSession.Foreground, 14);
    EXPECT_EQ(DoorSession.Background, 1);
}

TEST_F(Codes, EveryWriteRedrawsTheStatusLineFirst) {
    OpenCallerLine();
    for (const std::string text : {"x", ""}) {
        SCOPED_TRACE("text \"" + text + "\"");
        for (int column = 1; column <= ScreenColumns; ++column)
            TextScreen[((ScreenRows - 1) * ScreenColumns + column - 1) * 2] = 'Z';
        ShowPlain(text, 0);
        EXPECT_EQ(CallerReceived(), text);
        EXPECT_NE(ScreenRowText(25).find("LFALL 1.1"), std::string::npos) << ScreenRowText(25);
    }
}

TEST_F(Codes, ClearScreenMacroClearsTheCallersScreen) {
    OpenCallerLine();
    for (float graphics : {1.0f, 0.0f}) {
        DoorSession.Graphics = graphics;
        ShowPlain("old", 0);
        EXPECT_EQ(CallerReceived(), "old");
        ShowPlain("@CLS@new", 0);
        EXPECT_EQ(CallerReceived(), graphics == 1 ? "\x1b[0;37;40m\x1b[2J\x1b[Hnew" : "\fnew");
        EXPECT_EQ(LocalText(1, 1, 4), "new ");
    }
}

TEST_F(Codes, MacroValuesFromTheSession) {
    DoorSessionRecord& s = DoorSession;
    s.City = "SPRINGFIELD";
    s.DataPhone = "555-0100";
    s.HomePhone = "555-0199";
    s.ExpDate = "12-31-2027";
    s.LastDateOn = "03-01-2026";
    s.LastTimeOn = "09:15";
    s.BytesLeft = 2048000;
    s.ByteLimit = 5000000;
    s.DownloadBytes = 123456789012.5;
    s.UploadBytes = 0.1;
    s.DownloadCount = 7;
    s.UploadCount = -2;
    s.TimesOn = 42;
    s.BoardName = "The Lantern BBS";
    s.Node = 3;
    struct Case {
        std::string macro, value;
    };
    const Case cases[] = {
        {"@BYTESLEFT@", " 2048000"},
        {"@BYTELIMIT@", " 5000000"},
        {"@CITY@", "SPRINGFIELD             "},
        {"@DATAPHONE@", "555-0100     "},
        {"@DLBYTES@", " 123456789012.5"},
        {"@DLFILES@", " 7"},
        {"@EXPDATE@", "12-31-2027          "},
        {"@FIRST@", "Smithers-jones"},
        {"@FIRSTU@", "SMITHERS-JONES"},
        {"@HOMEPHONE@", "555-0199     "},
        {"@KBLEFT@", " 2000"},
        {"@LASTDATEON@", "03-01-2026          "},
        {"@LASTTIMEON@", "09:15"},
        {"@MINLEFT@", " 60"},
        {"@NUMTIMESON@", " 42"},
        {"@SECURITY@", " 10"},
        {"@TIMELEFT@", " 60"},
        {"@UPBYTES@", " 0.1"},
        {"@UPFILES@", "-2"},
        {"@USER@", "JOHN SMITH"},
        {"@BOARDNAME@", "The Lantern BBS"},
        {"@NODE@", " 3"},
        {"@SYSDATE@", "03-10-2026"},
        {"@SYSTIME@", "12:00"},
        {"@BEEP@", ""},
        {"@NOSUCH@", ""},
        {"@user@", ""},
        {"@ b c@", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandMacro(c.macro), c.value) << c.macro;

    s.BytesLeft = 1535;
    EXPECT_EQ(ExpandMacro("@KBLEFT@"), " 1");
    s.BytesLeft = 0;
    EXPECT_EQ(ExpandMacro("@KBLEFT@"), " 0");
}

TEST_F(Codes, DateAndTimeFollowTheClock) {
    SetFakeClock(EpochMsOf(1994, 11, 30, 17, 5, 59));
    EXPECT_EQ(ExpandMacro("@SYSDATE@"), "11-30-1994");
    EXPECT_EQ(ExpandMacro("@SYSTIME@"), "17:05");
    SetFakeClock(EpochMsOf(2027, 1, 2, 0, 7, 0));
    EXPECT_EQ(ExpandMacro("@SYSDATE@"), "01-02-2027");
    EXPECT_EQ(ExpandMacro("@SYSTIME@"), "00:07");
}

TEST_F(Codes, FirstNameMacroWithoutAFirstNameIsEmpty) {
    DoorSession.FirstName = "";
    DoorSession.ServiceResult = "Y";  // left by an earlier More prompt
    EXPECT_EQ(ExpandMacro("@FIRST@"), "");
}

}  // namespace
