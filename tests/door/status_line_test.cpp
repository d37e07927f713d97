#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/dooropen.h"
#include "console/screen.h"
#include "console/window.h"
#include "platform/clock.h"
#include "gatewright/session.h"
#include "term/status.h"

namespace {

constexpr uint8_t BlackOnWhite = 0x70;
constexpr uint8_t BlueOnWhite = 0x71;
constexpr uint8_t YellowOnRed = 0x4E;
constexpr uint8_t BlinkingWhite = 0x87;

struct Piece {
    int column;
    std::string text;
    uint8_t attribute;
};

// Columns 1 to 79 of a status row: blanks in black on white with the pieces
// laid over them. Column 80 is never written (the padding stops before it,
// so the status window never scrolls).
struct StatusRow {
    std::string text = std::string(79, ' ');
    std::vector<uint8_t> attributes = std::vector<uint8_t>(79, BlackOnWhite);

    StatusRow(std::initializer_list<Piece> pieces) {
        for (const Piece& p : pieces)
            for (std::size_t i = 0; i < p.text.size(); ++i) {
                text[p.column - 1 + i] = p.text[i];
                attributes[p.column - 1 + i] = p.attribute;
            }
    }
};

void ExpectRow(int row, const StatusRow& want) {
    EXPECT_EQ(ScreenRowText(row).substr(0, 79), want.text) << "row " << row;
    for (int column = 1; column <= 79; ++column)
        EXPECT_EQ(ScreenAttr(row, column), want.attributes[column - 1])
            << "row " << row << " column " << column << " '" << ScreenChar(row, column) << "'";
}

class StatusLine : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDoorSession();
        ResetWindows();
        ClearTextScreen();
        DefineDoorWindows();
        SetFakeClock(EpochMsOf(2024, 6, 14, 14, 5, 30));
        DoorSession.ProgramName = "LFALL";
        DoorSession.ProgramVersion = "1.1";
        DoorSession.DoorStartTime = "13:58";
    }
    void TearDown() override { UseSystemClock(); }
};

}  // namespace

TEST_F(StatusLine, LocalSessionWithoutNetworkMode) {
    DoorSession.BaudRate = 1;
    DoorSession.Node = 1;
    DoorSession.CallerName = "SYSOP TESTER";
    DoorSession.PageBell = -1;
    DoorSession.CallerAlarm = -1;
    DoorSession.Graphics = 1;
    DoorSession.MinutesLeft = 500;
    DrawStatusLine();
    ExpectRow(24, {{3, " (Local) SYSOP TESTER", BlackOnWhite},
                   {40, "(BA)", BlackOnWhite},
                   {46, "(GR)", BlackOnWhite},
                   {62, "Timeleft :  500", BlackOnWhite}});
    ExpectRow(25, {{1, " Gatewright 4.0", BlueOnWhite},
                   {35, "LFALL 1.1", BlackOnWhite},
                   {68, "13:58", BlackOnWhite},
                   {73, " 14:05", BlackOnWhite}});
}

TEST_F(StatusLine, RemoteSessionInNetworkModeWithEveryFlag) {
    DoorSession.NetworkMode = 1;
    DoorSession.Node = 7;
    DoorSession.BaudRate = 14400;
    DoorSession.CallerName = "ADA BYRON";
    DoorSession.PrinterFlag = -1;
    DoorSession.PageBell = -1;
    DoorSession.CallerAlarm = -1;
    DoorSession.Graphics = 0;
    DoorSession.MinutesLeft = 45;
    DoorSession.ExitToDos = -1;
    DoorSession.SysopNext = -1;
    DrawStatusLine();
    ExpectRow(24, {{1, "7 ", YellowOnRed},
                   {3, " (14400) ADA BYRON", BlackOnWhite},
                   {40, "(PBA)", BlackOnWhite},
                   {46, "(NGR)", BlackOnWhite},
                   {62, "Timeleft :  45", BlackOnWhite}});
    ExpectRow(25, {{1, " Gatewright 4.0", BlueOnWhite},
                   {35, "LFALL 1.1", BlackOnWhite},
                   {68, "13:58", BlackOnWhite},
                   {73, "XN", BlinkingWhite},
                   {75, "14:05", BlackOnWhite}});
}

TEST_F(StatusLine, TwoDigitNodeAvatarOneFlagAndLongProgramText) {
    DoorSession.NetworkMode = 1;
    DoorSession.Node = 12;
    DoorSession.BaudRate = 2400;
    DoorSession.CallerName = "BO";
    DoorSession.Graphics = 2;
    DoorSession.MinutesLeft = 0;
    DoorSession.SysopNext = -1;
    DoorSession.ProgramName = std::string(50, 'P');
    DoorSession.ProgramVersion = "9";
    DrawStatusLine();
    ExpectRow(24, {{1, "12", YellowOnRed},
                   {3, " (2400) BO", BlackOnWhite},
                   {40, "()", BlackOnWhite},
                   {46, "(AVT)", BlackOnWhite},
                   {62, "Timeleft :  0", BlackOnWhite}});
    ExpectRow(25, {{1, " Gatewright 4.0", BlueOnWhite},
                   {16, std::string(48, 'P'), BlackOnWhite},
                   {68, "13:58", BlackOnWhite},
                   {73, "N", BlinkingWhite},
                   {74, "14:05", BlackOnWhite}});
}

TEST_F(StatusLine, NodeHiddenOutsideNetworkModeAndMainWindowLeftAsItWas) {
    DoorSession.Node = 12;
    DoorSession.BaudRate = 9600;
    DoorSession.CallerName = "CY";
    DoorSession.ExitToDos = -1;
    int16_t status = 0;
    WinSetColor(1, 0x1E, status);
    WinSetCursor(1, 10, 33, status);
    DrawStatusLine();
    ExpectRow(24, {{3, " (9600) CY", BlackOnWhite},
                   {40, "()", BlackOnWhite},
                   {46, "(NGR)", BlackOnWhite},
                   {62, "Timeleft :  0", BlackOnWhite}});
    ExpectRow(25, {{1, " Gatewright 4.0", BlueOnWhite},
                   {35, "LFALL 1.1", BlackOnWhite},
                   {68, "13:58", BlackOnWhite},
                   {73, "X", BlinkingWhite},
                   {74, "14:05", BlackOnWhite}});
    EXPECT_EQ(DoorSession.CurrentWindow, 1);
    int row = 0, column = 0;
    WinGetCursor(1, row, column, status);
    EXPECT_EQ(row, 10);
    EXPECT_EQ(column, 33);
    // The main window writes on in its own colour where it stood.
    WinWrite(1, "Z", status);
    EXPECT_EQ(ScreenChar(10, 33), 'Z');
    EXPECT_EQ(ScreenAttr(10, 33), 0x1E);
    // Nothing of the main window was touched.
    for (int r = 1; r <= 23; ++r)
        EXPECT_EQ(ScreenRowText(r), r == 10 ? std::string(32, ' ') + "Z" + std::string(47, ' ')
                                            : std::string(80, ' '));
}

TEST_F(StatusLine, RedrawReplacesTheOldValues) {
    DoorSession.BaudRate = 1;
    DoorSession.CallerName = "A VERY MUCH LONGER NAME";
    DoorSession.MinutesLeft = 1234;
    DrawStatusLine();
    DoorSession.CallerName = "SHORT";
    DoorSession.MinutesLeft = 7;
    AdvanceFakeClock(60 * 1000);
    DrawStatusLine();
    ExpectRow(24, {{3, " (Local) SHORT", BlackOnWhite},
                   {40, "()", BlackOnWhite},
                   {46, "(NGR)", BlackOnWhite},
                   {62, "Timeleft :  7", BlackOnWhite}});
    ExpectRow(25, {{1, " Gatewright 4.0", BlueOnWhite},
                   {35, "LFALL 1.1", BlackOnWhite},
                   {68, "13:58", BlackOnWhite},
                   {73, " 14:06", BlackOnWhite}});
}

TEST(LocalCursor, MovesTheCurrentWindowAndPadsToAColumn) {
    ResetDoorSession();
    ResetWindows();
    ClearTextScreen();
    int16_t status = 0;
    WinDefine(1, 0, 1, 1, 23, 80, status);
    WinDefine(2, 0, 24, 1, 25, 80, status);
    int row = 0, column = 0;
    LocalCursorTo(5.4, 9.6);
    WinGetCursor(1, row, column, status);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 10);
    DoorSession.CurrentWindow = 2;
    LocalCursorTo(1, 200);  // clamped into the status window
    WinGetCursor(2, row, column, status);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(column, 80);
    LocalCursorTo(25, 3);
    LocalPadTo(7);
    WinGetCursor(2, row, column, status);
    EXPECT_EQ(column, 7);
    LocalPadTo(5);  // already beyond: nothing printed
    WinGetCursor(2, row, column, status);
    EXPECT_EQ(column, 7);
}
