// The terminal emulator screen: text, colours as PC numbers, cursor.
#include "gatewright/testkit/door_process.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ColourCase {
    const char* sgr;
    int foreground, background;
    bool blink;
};

TEST(VtScreen, MapsAnsiColoursToPcNumbers) {
    const ColourCase cases[] = {
        {"0", 7, 0, false},     {"30", 0, 0, false},    {"31", 4, 0, false},   {"32", 2, 0, false},
        {"33", 6, 0, false},    {"34", 1, 0, false},    {"35", 5, 0, false},   {"36", 3, 0, false},
        {"37", 7, 0, false},    {"1;31", 12, 0, false}, {"1;33", 14, 0, false}, {"1;32", 10, 0, false},
        {"1", 15, 0, false},    {"91", 12, 0, false},   {"96", 11, 0, false},  {"44", 7, 1, false},
        {"31;41", 4, 4, false}, {"33;46", 6, 3, false}, {"5;35", 5, 0, true},  {"0;1;5;37;44", 15, 1, true},
        {"38;5;9", 12, 0, false},
    };
    for (const ColourCase& c : cases) {
        VtScreen screen;
        screen.Feed(std::string("\x1b[") + c.sgr + "mX\x1b[0mY");
        EXPECT_EQ(screen.Foreground(1, 1), c.foreground) << c.sgr;
        EXPECT_EQ(screen.Background(1, 1), c.background) << c.sgr;
        EXPECT_EQ(screen.Blink(1, 1), c.blink) << c.sgr;
        // After a reset the next cell is back to 7 on 0.
        EXPECT_EQ(screen.Foreground(1, 2), 7) << c.sgr;
        EXPECT_EQ(screen.Background(1, 2), 0) << c.sgr;
    }
}

TEST(VtScreen, RowsKeepTheirWidthAndShowLineDrawingAsUtf8) {
    VtScreen screen;
    screen.Feed("first\r\n\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 box\x1b[25;78Hend");
    EXPECT_EQ(screen.Row(1), "first" + std::string(75, ' '));
    EXPECT_EQ(screen.Row(2), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 box" + std::string(73, ' '));
    EXPECT_EQ(screen.Row(25), std::string(77, ' ') + "end");
    EXPECT_EQ(screen.Row(0), "");
    EXPECT_EQ(screen.Row(26), "");
    EXPECT_TRUE(screen.Contains("\xe2\x95\x97 box"));
    EXPECT_FALSE(screen.Contains("firstbox"));
    std::string text = screen.Text();
    EXPECT_EQ(text.substr(0, 81), "first" + std::string(75, ' ') + "\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24);
}

TEST(VtScreen, Cp437BytesShowAsTheirGlyphs) {
    struct Case {
        const char* bytes;
        const char* shown;
    } cases[] = {
        {"\xC9\xCD\xBB", "\u2554\u2550\u2557"},  // double box corners and line
        {"\xB3\xC4\xDA\xD9", "\u2502\u2500\u250C\u2518"},
        {"\xB0\xB1\xB2\xDB", "\u2591\u2592\u2593\u2588"},
        {"\x80\x81\x9B\x9C", "\u00C7\u00FC\u00A2\u00A3"},  // 0x9B is a glyph, not a control
        {"\xE1\xE3\xF8\xFE", "\u00DF\u03C0\u00B0\u25A0"},
    };
    for (const Case& c : cases) {
        VtScreen screen;
        screen.SetCp437(true);
        screen.Feed(std::string("\x1b[1;31m") + c.bytes + "\x1b[0m!");
        std::string shown = c.shown;
        EXPECT_EQ(screen.Row(1).substr(0, shown.size() + 1), shown + "!") << c.bytes;
        EXPECT_EQ(screen.Foreground(1, 1), 12);
        int row, column;
        screen.Cursor(row, column);
        EXPECT_EQ(column, static_cast<int>(strlen(c.bytes)) + 2) << c.bytes;
    }
}

TEST(VtScreen, ContainsFindsTextWrappedOntoTheNextRow) {
    VtScreen screen;
    screen.Feed(std::string(70, '.') + "a long message that wraps\r\nshort\r\nline");
    EXPECT_TRUE(screen.Contains("a long message that wraps"));
    EXPECT_TRUE(screen.Contains("short"));
    // Rows that end in blanks do not run on into the next one.
    EXPECT_FALSE(screen.Contains("shortline"));
    EXPECT_FALSE(screen.Contains("short line"));
}

TEST(VtScreen, CursorIsOneBased) {
    VtScreen screen;
    int row = 0, column = 0;
    screen.Cursor(row, column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    screen.Feed("\x1b[5;10Hab");
    screen.Cursor(row, column);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 12);
    EXPECT_EQ(screen.Row(5).substr(9, 2), "ab");
}

TEST(VtScreen, ClearScreenAndSmallerSizes) {
    VtScreen screen(3, 10);
    screen.Feed("0123456789abc");
    EXPECT_EQ(screen.Row(1), "0123456789");
    EXPECT_EQ(screen.Row(2), "abc       ");
    screen.Feed("\x1b[2J\x1b[H");
    EXPECT_EQ(screen.Text(), std::string(10, ' ') + "\n" + std::string(10, ' ') + "\n" + std::string(10, ' '));
}

}  // namespace
