// The local windows on the text screen: control characters, scrolling
// inside the window, the ANSI interpreter, word wrap and tabs.
#include "console/screen.h"
#include "console/window.h"
#include "harness/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindows();
        int16_t status = 99;
        WinDefine(1, 0, 1, 1, 23, 80, status);
        ASSERT_EQ(status, 0);
        WinDefine(2, 0, 24, 1, 25, 80, status);
        ASSERT_EQ(status, 0);
        WinAnsi(1, status);
        WinAnsi(2, status);
    }

    static void Write(int window, const std::string& text) {
        int16_t status = 99;
        WinWrite(window, text, status);
        ASSERT_EQ(status, 0);
    }
    static std::pair<int, int> Cursor(int window) {
        int row = 0, column = 0;
        int16_t status = 99;
        WinGetCursor(window, row, column, status);
        EXPECT_EQ(status, 0);
        return {row, column};
    }
    static void MoveTo(int window, int row, int column) {
        int16_t status = 99;
        WinSetCursor(window, row, column, status);
        ASSERT_EQ(status, 0);
    }
    static std::string Blank() { return std::string(80, ' '); }
    // A row of text padded with blanks to the screen's width.
    static std::string Row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
};

using Position = std::pair<int, int>;

TEST_F(WindowTest, EightyCharactersThenCrLfLeavesOneBlankRow) {
    const std::string line(80, 'x');
    Write(1, line);
    EXPECT_EQ(Cursor(1), Position(2, 1));
    Write(1, "\r\nnext");
    EXPECT_EQ(ScreenRowText(1), line);
    EXPECT_EQ(ScreenRowText(2), Blank());
    EXPECT_EQ(ScreenRowText(3), Row("next"));
    EXPECT_EQ(Cursor(1), Position(3, 5));
}

TEST_F(WindowTest, LineFeedOnTheBottomRowScrollsOnlyItsOwnWindow) {
    for (int row = 1; row <= 23; ++row) {
        MoveTo(1, row, 1);
        Write(1, "row " + std::to_string(row));
    }
    Write(2, "status one\r\nstatus two");
    MoveTo(1, 23, 7);
    Write(1, "\n");
    for (int row = 1; row <= 22; ++row) EXPECT_EQ(ScreenRowText(row), Row("row " + std::to_string(row + 1)));
    EXPECT_EQ(ScreenRowText(23), Blank());
    EXPECT_EQ(ScreenRowText(24), Row("status one"));
    EXPECT_EQ(ScreenRowText(25), Row("status two"));
    // The column stays where it was.
    EXPECT_EQ(Cursor(1), Position(23, 7));

    // Window 2 scrolls its two rows and leaves window 1 alone.
    Write(2, "\n");
    EXPECT_EQ(ScreenRowText(24), Row("status two"));
    EXPECT_EQ(ScreenRowText(25), Blank());
    EXPECT_EQ(ScreenRowText(22), Row("row 23"));
}

TEST_F(WindowTest, ScrolledInRowTakesTheWindowAttribute) {
    int16_t status = 0;
    WinSetColor(1, 0x1F, status);
    MoveTo(1, 23, 1);
    Write(1, "\n");
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(ScreenAttr(23, column), 0x1F) << column;
    EXPECT_EQ(ScreenAttr(22, 1), 7);
}

TEST_F(WindowTest, EraseDisplayClearsOnlyTheWindowAndJWithoutTwoIsALetter) {
    Write(1, "top line");
    Write(2, "status");
    MoveTo(1, 10, 10);
    Write(1, "\x1b[1;44m\x1b[2J");
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(ScreenRowText(row), Blank()) << row;
    EXPECT_EQ(ScreenAttr(5, 5), 0x1F);
    EXPECT_EQ(ScreenRowText(24), Row("status"));
    EXPECT_EQ(Cursor(1), Position(1, 1));

    Write(1, "\x1b[J");
    EXPECT_EQ(ScreenRowText(1), Row("J"));
    Write(1, "\x1b[1J");
    EXPECT_EQ(ScreenRowText(1), Row("JJ"));
}

TEST_F(WindowTest, FormFeedClearsTheWindow) {
    Write(1, "something\r\nmore");
    Write(1, "\f");
    EXPECT_EQ(ScreenRowText(1), Blank());
    EXPECT_EQ(ScreenRowText(2), Blank());
    EXPECT_EQ(Cursor(1), Position(1, 1));
}

TEST_F(WindowTest, CursorPositionIsHeldInsideTheWindow) {
    Write(2, "\x1b[10;5H");
    EXPECT_EQ(Cursor(2), Position(24, 5));
    Write(2, "X");
    EXPECT_EQ(ScreenChar(24, 5), 'X');
    EXPECT_EQ(ScreenCursorRow, 24);
    EXPECT_EQ(ScreenCursorColumn, 6);
}

struct CursorCase {
    const char* Sequence;
    int Row, Column;
};

TEST_F(WindowTest, CursorCommandsFromTheMiddleOfWindowOne) {
    const std::vector<CursorCase> cases = {
        {"\x1b[3A", 7, 10},   {"\x1b[A", 9, 10},    {"\x1b[30A", 1, 10},  {"\x1b[5B", 15, 10},
        {"\x1b[99B", 23, 10}, {"\x1b[4C", 10, 14},  {"\x1b[0C", 10, 11},  {"\x1b[99C", 10, 80},
        {"\x1b[2D", 10, 8},   {"\x1b[99D", 10, 1},  {"\x1b[H", 1, 1},     {"\x1b[5;0H", 5, 1},
        {"\x1b[;7H", 1, 7},   {"\x1b[30;90f", 23, 80}, {"\x1b[12;3f", 12, 3},
        // Values above 255 are held at 255: a 16-bit wrap would give 1.
        {"\x1b[65537C", 10, 80},
    };
    for (const CursorCase& c : cases) {
        MoveTo(1, 10, 10);
        Write(1, c.Sequence);
        EXPECT_EQ(Cursor(1), Position(c.Row, c.Column)) << c.Sequence + 1;
        // Nothing was written.
        EXPECT_EQ(ScreenRowText(c.Row), Blank()) << c.Sequence + 1;
    }
}

TEST_F(WindowTest, SaveAndRestoreCursor) {
    MoveTo(1, 4, 20);
    Write(1, "\x1b[s\x1b[15;2Habc\x1b[u*");
    EXPECT_EQ(ScreenChar(4, 20), '*');
    EXPECT_EQ(ScreenChar(15, 2), 'a');
    // Window 2 has saved nothing: the return stays inside it.
    Write(2, "\x1b[u");
    EXPECT_EQ(Cursor(2), Position(24, 1));
}

struct SgrCase {
    const char* Sequence;
    uint8_t Attribute;
};

TEST_F(WindowTest, SelectGraphicRenditionFromLightGrey) {
    const std::vector<SgrCase> cases = {
        {"\x1b[1;33;44m", 0x1E}, {"\x1b[1;33;44m\x1b[7m", 0x69}, {"\x1b[1;33;44m\x1b[7m\x1b[m", 0x07},
        {"\x1b[4m", 0x01},       {"\x1b[5m", 0x87},              {"\x1b[8m", 0x00},
        {"\x1b[1m\x1b[2m", 0x07}, {"\x1b[31m", 0x04},            {"\x1b[32;41m", 0x42},
        {"\x1b[36;47m", 0x73},   {"\x1b[44;5;1m\x1b[0m", 0x07},  {"\x1b[99;3;6m", 0x07},
        {"\x1b[1;5;34;43m", 0xE9}, {"\x1b[1;5;34;43m\x1b[7m", 0x9E},
        // Held at 255 (ignored), not wrapped round to 30 or 31.
        {"\x1b[65566m", 0x07}, {"\x1b[65567m", 0x07}, {"\x1b[300m", 0x07},
        // "=" is ignored inside the parameters.
        {"\x1b[=1;3=1m", 0x0C},
    };
    for (const SgrCase& c : cases) {
        int16_t status = 0;
        WinSetColor(1, 7, status);
        MoveTo(1, 1, 1);
        Write(1, std::string(c.Sequence) + "x");
        EXPECT_EQ(ScreenAttr(1, 1), c.Attribute) << c.Sequence + 1;
        EXPECT_EQ(ScreenRowText(1), Row("x")) << c.Sequence + 1;
    }
}

TEST_F(WindowTest, ControlBytesInsideASequenceAreHandledAndTheSequenceGoesOn) {
    MoveTo(1, 3, 10);
    Write(1, "\x1b[1\r;33mY");
    EXPECT_EQ(ScreenChar(3, 1), 'Y');
    EXPECT_EQ(ScreenAttr(3, 1), 0x0E);
}

TEST_F(WindowTest, EscapeWithoutBracketKeepsTheNextByteAndUnknownFinalsAreStored) {
    Write(1, "\x1bQ\x1b[5z");
    EXPECT_EQ(ScreenRowText(1), Row("Qz"));
}

TEST_F(WindowTest, PlainWriterStoresEscapeAsACharacter) {
    ResetWindows();
    int16_t status = 0;
    WinDefine(1, 0, 1, 1, 23, 80, status);
    Write(1, "\x1b[1m");
    EXPECT_EQ(ScreenRowText(1), Row("\x1b[1m"));
    EXPECT_EQ(ScreenAttr(1, 1), 7);
}

TEST_F(WindowTest, EraseLineBlanksToTheRightEdgeAndKeepsTheCursor) {
    Write(1, "ABCDEFGH\r\nsecond");
    Write(1, "\x1b[1;4H\x1b[44m\x1b[K");
    EXPECT_EQ(ScreenRowText(1), Row("ABC"));
    EXPECT_EQ(ScreenAttr(1, 3), 7);
    EXPECT_EQ(ScreenAttr(1, 4), 0x17);
    EXPECT_EQ(ScreenAttr(1, 80), 0x17);
    EXPECT_EQ(ScreenRowText(2), Row("second"));
    Write(1, "Z");
    EXPECT_EQ(ScreenRowText(1), Row("ABCZ"));
}

TEST_F(WindowTest, BackspaceMovesLeftWithoutErasingAndStopsAtTheLeftColumn) {
    Write(1, "\b\b");
    EXPECT_EQ(Cursor(1), Position(1, 1));
    Write(1, "abc\b\b");
    EXPECT_EQ(Cursor(1), Position(1, 2));
    EXPECT_EQ(ScreenRowText(1), Row("abc"));
    Write(1, "X");
    EXPECT_EQ(ScreenRowText(1), Row("aXc"));
}

TEST_F(WindowTest, WordWrapMovesTheUnfinishedWordToTheNextRow) {
    Write(1, "\x1b[7h");
    Write(1, std::string(74, 'x') + " wordy");
    EXPECT_EQ(ScreenRowText(1), Row(std::string(74, 'x')));
    EXPECT_EQ(ScreenRowText(2), Row("wordy"));
    EXPECT_EQ(Cursor(1), Position(2, 6));
    Write(1, "!");
    EXPECT_EQ(ScreenRowText(2), Row("wordy!"));
}

TEST_F(WindowTest, WordWrapKeepsTheMovedCharactersColours) {
    Write(1, "\x1b[7h" + std::string(76, '-') + " \x1b[31mab\x1b[32mc");
    EXPECT_EQ(ScreenRowText(2), Row("abc"));
    EXPECT_EQ(ScreenAttr(2, 1), 0x04);
    EXPECT_EQ(ScreenAttr(2, 3), 0x02);
    // The old cells are blanks in the window's attribute at that moment.
    EXPECT_EQ(ScreenAttr(1, 78), 0x02);
    EXPECT_EQ(ScreenChar(1, 78), ' ');
}

TEST_F(WindowTest, WordWrapOnTheBottomRowScrollsFirst) {
    MoveTo(1, 22, 1);
    Write(1, "above");
    MoveTo(1, 23, 1);
    Write(1, "\x1b[7h" + std::string(70, 'y') + " tail ends");
    EXPECT_EQ(ScreenRowText(21), Row("above"));
    EXPECT_EQ(ScreenRowText(22), Row(std::string(70, 'y') + " tail"));
    EXPECT_EQ(ScreenRowText(23), Row("ends"));
    EXPECT_EQ(ScreenRowText(24), Blank());
}

struct WrapCase {
    const char* Name;
    std::string Prefix;  // ESC[7h or ESC[7l, then the text
    std::string Row1, Row2;
};

const std::vector<WrapCase> WrapWithoutAWordToMoveCases = {
    {"wrap off", "\x1b[7l" + std::string(74, 'x') + " wordy", std::string(74, 'x') + " wordy", ""},
    {"no blank on the row", "\x1b[7h" + std::string(82, 'z'), std::string(80, 'z'), "zz"},
    {"blank in the right column", "\x1b[7h" + std::string(79, 'w') + " v", std::string(79, 'w') + " ", "v"},
    // Other parameters of "h" leave word wrap off.
    {"h without 7", "\x1b[3h" + std::string(74, 'x') + " wordy", std::string(74, 'x') + " wordy", ""},
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << CaseName(c.Name); }

class WindowTestWrapWithoutAWordToMove
    : public WindowTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WindowTestWrapWithoutAWordToMove, Each) {
    const WrapCase& c = GetParam();
    Write(1, c.Prefix);
    EXPECT_EQ(ScreenRowText(1), Row(c.Row1)) << c.Name;
    EXPECT_EQ(ScreenRowText(2), Row(c.Row2)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowTestWrapWithoutAWordToMove, ::testing::ValuesIn(WrapWithoutAWordToMoveCases),
                         ::testing::PrintToStringParamName());

struct TabCase {
    int FromColumn;
    int Row, Column;
};

TEST_F(WindowTest, TabGoesToTheNextStopOrTheNextRow) {
    const std::vector<TabCase> cases = {
        {1, 5, 9}, {2, 5, 9}, {8, 5, 9}, {9, 5, 17}, {16, 5, 17}, {65, 5, 73}, {72, 5, 73},
        {73, 6, 1}, {80, 6, 1},
    };
    for (const TabCase& c : cases) {
        MoveTo(1, 5, c.FromColumn);
        Write(1, "\t");
        EXPECT_EQ(Cursor(1), Position(c.Row, c.Column)) << "from " << c.FromColumn;
    }
    // Past the right column on the bottom row it scrolls as a line feed does.
    MoveTo(1, 23, 1);
    Write(1, "last");
    MoveTo(1, 23, 75);
    Write(1, "\t");
    EXPECT_EQ(Cursor(1), Position(23, 1));
    EXPECT_EQ(ScreenRowText(22), Row("last"));
}

TEST_F(WindowTest, StatusCodes) {
    int16_t status = 0;
    WinWrite(3, "x", status);
    EXPECT_EQ(status, -1);
    WinWrite(0, "x", status);
    EXPECT_EQ(status, -1);
    int row = -5, column = -5;
    WinGetCursor(3, row, column, status);
    EXPECT_EQ(status, -1);
    WinSetColor(-1, 3, status);
    EXPECT_EQ(status, -1);
    WinDefine(7, 0, 1, 1, 2, 2, status);
    EXPECT_EQ(status, -1);

    ResetWindows();
    WinWrite(1, "", status);
    EXPECT_EQ(status, 0);
    WinWrite(1, "x", status);
    EXPECT_EQ(status, -11);
    WinClear(2, status);
    EXPECT_EQ(status, -11);
    EXPECT_EQ(ScreenRowText(1), Blank());

    WinDefine(2, 4, 24, 1, 25, 80, status);
    EXPECT_EQ(status, -10);
    // The corners were stored all the same; the cursor was not moved.
    WinWrite(2, "p", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Cursor(2), Position(1, 2));
}

TEST_F(WindowTest, CornersOutsideTheScreenAreHeldOnIt) {
    int16_t status = 0;
    WinDefine(1, 0, 0, 0, 40, 200, status);
    EXPECT_EQ(status, 0);
    WinSetCursor(1, 99, 99, status);
    EXPECT_EQ(Cursor(1), Position(25, 80));
    // The last cell of the screen, then the whole screen scrolls one row.
    Write(1, "A");
    EXPECT_EQ(ScreenChar(24, 80), 'A');
    EXPECT_EQ(Cursor(1), Position(25, 1));
}

TEST(ColorAttributeTest, ForegroundAboveFifteenBlinks) {
    const struct {
        int Foreground, Background;
        uint8_t Attribute;
    } cases[] = {{12, 0, 12}, {30, 1, 158}, {7, 0, 7}, {15, 7, 0x7F}, {16, 0, 0x80}, {31, 7, 0xFF}, {0, 4, 0x40}};
    for (const auto& c : cases)
        EXPECT_EQ(ColorAttribute(c.Foreground, c.Background), c.Attribute) << c.Foreground << "," << c.Background;
}

TEST(DesqviewTest, NeverPresent) {
    EXPECT_EQ(DesqviewVersion(), 0);
    EXPECT_EQ(DesqviewVersion(), 0);
    uint16_t segment = 0x1234;
    int a = 5, b = 6;
    DesqviewBuffer(segment, a, b);
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST_F(WindowTest, ScreenGenerationMovesWithEveryChange) {
    uint64_t before = ScreenGeneration;
    Write(1, "a");
    EXPECT_GT(ScreenGeneration, before);
    before = ScreenGeneration;
    MoveTo(1, 5, 5);
    EXPECT_GT(ScreenGeneration, before);
    before = ScreenGeneration;
    int row = 0, column = 0;
    int16_t status = 0;
    WinGetCursor(1, row, column, status);
    EXPECT_EQ(ScreenGeneration, before);
}

}  // namespace
