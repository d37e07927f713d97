// What the caller receives (byte for byte, through a pseudo-terminal) and
// what the sysop's screen shows for the output operations.
#include <gtest/gtest.h>

#include <string>

#include "caller_line.h"
#include "console/screen.h"
#include "door/doorclose.h"
#include "gatewright/session.h"
#include "term/status.h"
#include "platform/clock.h"
#include "platform/lifecycle.h"
#include "platform/wait.h"
#include "term/codes.h"
#include "gatewright/output.h"

namespace {

class Output : public CallerLineTest {};

// Finds a text on the local screen; row 0 when it is not there.
int LocalRowOf(const std::string& text, int& column) {
    for (int row = 1; row <= ScreenRows; ++row) {
        const auto at = ScreenRowText(row).find(text);
        if (at != std::string::npos) {
            column = static_cast<int>(at) + 1;
            return row;
        }
    }
    return 0;
}

TEST_F(Output, ShowColorSendsColourTextBellAndLineEnd) {
    struct Case {
        float graphics;
        int colour, bell;
        std::string bytes;
        uint8_t attribute;
    };
    const Case cases[] = {
        {1, 14, 0, "\x1b[1;33;40mHi\r\n", 0x0E},
        {0, 14, 0, "Hi\r\n", 0x0E},  // plain text: no sequence, still yellow locally
        {2, 14, 0, "\x1b[1;33;40mHi\r\n", 0x0E},
        {1, 8, 0, "\x1b[1;30;40mHi\r\n", 0x08},
        {1, 7, 0, "\x1b[0;37;40mHi\r\n", 0x07},
        {1, 1, 0, "\x1b[0;34;40mHi\r\n", 0x01},
        {1, 4, 0, "\x1b[0;31;40mHi\r\n", 0x04},
        {1, 14, 1, "\x1b[1;33;40mHi\a\r\n", 0x0E},
        {1, 14, 2, "\x1b[1;33;40mHi\r\n", 0x0E},
    };
    OpenCallerLine();
    for (const Case& c : cases) {
        SCOPED_TRACE("graphics " + std::to_string(c.graphics) + " colour " + std::to_string(c.colour) +
                     " bell " + std::to_string(c.bell));
        ClearTextScreen();
        LocalCursorTo(1, 1);
        DoorSession.Graphics = c.graphics;
        ShowColor("Hi", c.bell, 1, c.colour);
        EXPECT_EQ(CallerReceived(), c.bytes);
        EXPECT_EQ(LocalText(1, 1, 3), "Hi ");
        EXPECT_EQ(ScreenAttr(1, 1), c.attribute);
        EXPECT_EQ(ScreenAttr(1, 2), c.attribute);
        int row = 0, column = 0;
        LocalCursor(row, column);
        EXPECT_EQ(row, 2);
        EXPECT_EQ(column, 1);
        EXPECT_EQ(DoorSession.Foreground, c.colour);
    }
}

TEST_F(Output, ShowColorKeepsTheBackgroundOfTheSession) {
    OpenCallerLine();
    DoorSession.Background = 1;
    ShowColor("Hi", 0, 0, 15);
    EXPECT_EQ(CallerReceived(), "\x1b[1;37;44mHi");
    EXPECT_EQ(ScreenAttr(1, 1), 0x1F);
}

TEST_F(Output, ColourMinusFiveKeepsBothSidesAsTheyAre) {
    OpenCallerLine();
    ShowColor("", 0, 0, 3);
    EXPECT_EQ(CallerReceived(), "\x1b[0;36;40m");
    ShowColor("ab", 0, 0, -5);
    EXPECT_EQ(CallerReceived(), "ab");
    EXPECT_EQ(DoorSession.Foreground, 3);
    EXPECT_EQ(ScreenAttr(1, 1), 0x03);

    std::string sequence = "untouched";
    ColorSequence(sequence, -5, 4);
    EXPECT_EQ(sequence, "untouched");
    EXPECT_EQ(DoorSession.Background, 0);
}

TEST_F(Output, ShowPlainWritesInTheCurrentColourWithoutTimeCheck) {
    OpenCallerLine();
    ShowColor("", 0, 0, 10);
    EXPECT_EQ(CallerReceived(), "\x1b[1;32;40m");
    // Five minutes left would give a warning at a time check.
    DoorSession.LogoffMinute = 12 * 60 + 5;
    ShowPlain("ok", 2);
    EXPECT_EQ(CallerReceived(), "ok\r\n\r\n");
    EXPECT_EQ(ScreenAttr(1, 1), 0x0A);
    int row = 0, column = 0;
    LocalCursor(row, column);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(DoorSession.LastWarning, 0);
}

TEST_F(Output, TimeWarningInsideShowColorComesBeforeTheTextInItsColour) {
    OpenCallerLine();
    DoorSession.LogoffMinute = 12 * 60 + 5;  // five minutes left at noon
    ShowColor("Hi", 0, 1, 14);
    EXPECT_EQ(CallerReceived(),
              "\x1b[1;33;40m\r\n\x1b[1;31;40mYou have 5 minutes remaining.\a\r\nHi\r\n");
    EXPECT_EQ(DoorSession.MinutesLeft, 5);
    EXPECT_EQ(LocalText(2, 1, 30), "You have 5 minutes remaining. ");
    EXPECT_EQ(ScreenAttr(2, 1), 0x0C);
    EXPECT_EQ(LocalText(3, 1, 3), "Hi ");
    EXPECT_EQ(ScreenAttr(3, 1), 0x0C);
    EXPECT_EQ(DoorSession.TimeCheckFlag, "Y");
}

TEST_F(Output, TimeCheckSkippedOnceAfterN) {
    OpenCallerLine();
    DoorSession.LogoffMinute = 12 * 60 + 5;
    DoorSession.MinutesLeft = 42;
    DoorSession.TimeCheckFlag = "N";
    ShowColor("Hi", 0, 1, 14);
    EXPECT_EQ(CallerReceived(), "\x1b[1;33;40mHi\r\n");
    EXPECT_EQ(DoorSession.TimeCheckFlag, "Y");
    EXPECT_EQ(DoorSession.MinutesLeft, 42);
}

TEST_F(Output, CursorToSendsThePositionAsAskedAndClampsLocally) {
    struct Case {
        int row, column;
        std::string bytes;
        int clampedRow, clampedColumn;
    };
    const Case cases[] = {
        {24, 1, "\x1b[24;1f", 23, 1},
        {25, 81, "\x1b[25;81f", 23, 80},
        {5, 40, "\x1b[5;40f", 5, 40},
    };
    OpenCallerLine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(1));
        int row = c.row, column = c.column;
        CursorTo(row, column);
        EXPECT_EQ(CallerReceived(), c.bytes);
        EXPECT_EQ(row, c.clampedRow);
        EXPECT_EQ(column, c.clampedColumn);
        int localRow = 0, localColumn = 0;
        LocalCursor(localRow, localColumn);
        EXPECT_EQ(localRow, c.clampedRow);
        EXPECT_EQ(localColumn, c.clampedColumn);
    }
}

TEST_F(Output, CursorToDoesNothingWithoutAnsi) {
    OpenCallerLine();
    for (const float graphics : {0.0f, 2.0f}) {
        SCOPED_TRACE(graphics);
        DoorSession.Graphics = graphics;
        LocalCursorTo(3, 7);
        int row = 24, column = 90;
        CursorTo(row, column);
        EXPECT_EQ(CallerReceived(), "");
        EXPECT_EQ(row, 24);
        EXPECT_EQ(column, 90);
        int localRow = 0, localColumn = 0;
        LocalCursor(localRow, localColumn);
        EXPECT_EQ(localRow, 3);
        EXPECT_EQ(localColumn, 7);
    }
}

// Plain text gets the form feed; an ANSI caller the current colour, the
// erase and the home, as the full screens send them (a form feed only moves
// an xterm down a line).
TEST_F(Output, ClearScreenClearsTheCallersScreenAndTheMainWindow) {
    struct Case {
        float graphics;
        std::string sent;
    } cases[] = {
        {1, "\x1b[1;31;40m\x1b[2J\x1b[H"},
        {0, "\f"},
        {2, "\f"},
    };
    OpenCallerLine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graphics);
        DoorSession.Graphics = c.graphics;
        ShowColor("Hi", 0, 1, 12);
        CallerReceived();
        // Spoil the status rows: the clear draws them again.
        for (int column = 1; column <= ScreenColumns; ++column)
            TextScreen[((ScreenRows - 1) * ScreenColumns + column - 1) * 2] = 'Z';
        DoorSession.CurrentWindow = 2;
        ClearScreen();
        EXPECT_EQ(CallerReceived(), c.sent);
        EXPECT_EQ(DoorSession.CurrentWindow, 1);
        EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
        int row = 0, column = 0;
        LocalCursor(row, column);
        EXPECT_EQ(row, 1);
        EXPECT_EQ(column, 1);
        EXPECT_NE(ScreenRowText(25).find("LFALL 1.1"), std::string::npos);
    }
}

TEST_F(Output, NewLinesAndBellOnBothSides) {
    OpenCallerLine();
    NewLines(3);
    EXPECT_EQ(CallerReceived(), "\r\n\r\n\r\n");
    int row = 0, column = 0;
    LocalCursor(row, column);
    EXPECT_EQ(row, 4);
    for (const float pageBell : {0.0f, -1.0f}) {
        DoorSession.PageBell = pageBell;
        RingBell();
        EXPECT_EQ(CallerReceived(), "\a");
    }
}

TEST_F(Output, ColourSequencesOfEveryPair) {
    struct Case {
        int foreground, background;
        std::string sequence;
    };
    const Case cases[] = {
        {0, 0, "\x1b[0;30;40m"},  {1, 2, "\x1b[0;34;42m"},  {3, 4, "\x1b[0;36;41m"},
        {5, 6, "\x1b[0;35;43m"},  {6, 7, "\x1b[0;33;47m"},  {9, 1, "\x1b[1;34;44m"},
        {12, 3, "\x1b[1;31;46m"}, {15, 5, "\x1b[1;37;45m"}, {10, 9, "\x1b[1;32;19m"},
        {14, 15, "\x1b[1;33;25m"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnsiColorCode(c.foreground, c.background), c.sequence);
    EXPECT_EQ(AnsiColorNumber(8), 8);
    EXPECT_EQ(AnsiColorNumber(15), 15);
}

TEST_F(Output, LocalSessionSendsNothingAndNeverAsksForTheCarrier) {
    OpenCallerLine();
    HangUp();  // a carrier check would now end the session
    DoorSession.BaudRate = 1;
    ShowColor("Hi", 1, 1, 14);
    int row = 24, column = 1;
    CursorTo(row, column);
    ClearScreen();
    ShowPlain("local", 0);
    SendRemote("x");
    EXPECT_EQ(LocalText(1, 1, 6), "local ");
    EXPECT_EQ(ScreenAttr(1, 1), 0x0E);
    EXPECT_EQ(row, 23);
    EXPECT_EQ(DoorSession.BaudRate, 1);
    EXPECT_EQ(DoorSession.ForcedExit, 0);
}

TEST_F(Output, CarrierLossEndsTheSessionWithAMessageOnTheLocalScreen) {
    ResetDoorClose();
    DoorSession.DropFileType = "";  // no drop file to write back here
    OpenCallerLine();
    ShowColor("before", 0, 1, 14);
    EXPECT_EQ(CallerReceived(), "\x1b[1;33;40mbefore\r\n");
    HangUp();
    // The carrier is what the line's last service pass saw: the door's next
    // wait finds the line hung up.
    WaitForEvents(NowMs());
    EXPECT_THROW(ShowColor("after", 0, 1, 14), ProgramEnd);
    // The goodbye's pauses find the (local) carrier again and clear
    // ForcedExit, so only the local side shows what happened.
    EXPECT_EQ(DoorSession.BaudRate, 1);
    int column = 0;
    const int row = LocalRowOf("Carrier Dropped...", column);
    ASSERT_GT(row, 0);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(ScreenAttr(row, column), 0x0C);
    EXPECT_EQ(LocalRowOf("after", column), 0);
}

// A long text goes to both sides in pieces, and the write of the ring at
// its high-water mark is where a caller who hung up is found: the local
// window then holds the characters up to that one, as if they had gone one
// by one, and the next carrier check ends the session.
TEST_F(Output, CarrierLostAtTheHighWaterMarkStopsTheLocalTextThere) {
    ResetDoorClose();
    DoorSession.DropFileType = "";
    OpenCallerLine();
    HangUp();  // seen only when the ring goes to the line
    std::string text;
    for (int i = 0; i < 6000; ++i) text += static_cast<char>('0' + i % 10);
    EXPECT_THROW(ShowPlain(text, 0), ProgramEnd);
    int column = 0;
    const int row = LocalRowOf("Carrier Dropped...", column);
    ASSERT_GT(row, 1);
    // 4096 characters from column 1: the last row holds 16 of them, and the
    // message's erase cleared the rest of it.
    EXPECT_EQ(LocalText(row - 1, 1, 17), "0123456789012345 ");
}

TEST_F(Output, SuccessfulCarrierCheckClearsForcedExit) {
    OpenCallerLine();
    DoorSession.ForcedExit = 1;
    SendRemote("");
    EXPECT_EQ(CallerReceived(), "");
    EXPECT_EQ(DoorSession.ForcedExit, 0);
}

TEST_F(Output, TextLongerThanTheQueueLimitStillGoesOut) {
    OpenCallerLine();
    std::string text;
    for (int i = 0; i < 5000; ++i) text += static_cast<char>('a' + i % 26);
    SendRemote(text);
    EXPECT_EQ(CallerReceived(), text);
}

}  // namespace
