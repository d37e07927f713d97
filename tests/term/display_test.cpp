// The display services: the More and press-a-key prompts (answered by the
// caller over the line), name case, the line wipe and highlighted messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caller_line.h"
#include "console/screen.h"
#include "gatewright/session.h"
#include "term/status.h"
#include "gatewright/testkit/door_process.h"
#include "term/codes.h"
#include "gatewright/display.h"
#include "gatewright/output.h"

namespace {

class Display : public CallerLineTest {};

const std::string Yellow = "\x1b[1;33;40m";
const std::string LightRed = "\x1b[1;31;40m";
const std::string Magenta = "\x1b[1;35;40m";
const std::string White = "\x1b[1;37;40m";
const std::string Green = "\x1b[1;32;40m";
const std::string Blue = "\x1b[1;34;40m";

const std::string MorePromptBytes = Yellow + "More [" + LightRed + "Y" + Yellow + "]es, [" + LightRed +
                                    "N" + Yellow + "]o, [" + LightRed + "C" + Yellow + "]ontinous? ";
const std::string PressPromptBytes = Yellow + std::string(25, ' ') + "Press [" + LightRed +
                                     "ANY KEY" + Yellow + "] to continue:";

// AskInput's input line for a prompt's key: the empty prompt in yellow, then
// the typing colour (light cyan) for the empty answer and once more.
const std::string InputLineBytes = Yellow + "\x1b[1;36;40m" + "\x1b[1;36;40m";

std::string Repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Each character preceded by the sequence, as highlighted messages go to an
// ANSI caller.
std::string EachWith(const std::string& sequence, const std::string& text) {
    std::string out;
    for (const char c : text) out += sequence + c;
    return out;
}


TEST_F(Display, MorePromptTakesOneKeyAndWipesItsLine) {
    struct Case {
        std::string key, echo, result;
    };
    // Enter, the hot key's empty answer, is not echoed and means yes too.
    const Case cases[] = {
        {"n", "n", "N"}, {"x", "x", "Y"}, {"C", "C", "C"}, {"y", "y", "Y"}, {"\r", "", "Y"},
    };
    OpenCallerLine();
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + c.key);
        ClearTextScreen();
        LocalCursorTo(1, 1);
        CallerTypes(c.key);
        ShowPlain("@MORE@", 0);
        EXPECT_EQ(DoorSession.ServiceResult, c.result);
        EXPECT_EQ(DoorSession.InputText, c.result);
        EXPECT_EQ(DoorSession.SkipEnterFeed, 0);

        // The prompt, the (empty) input line in the typing colour, the key
        // without a line end, and the prompt (31 columns) and the echo wiped
        // back to column 1.
        const std::string received = CallerReceived();
        EXPECT_EQ(received, MorePromptBytes + InputLineBytes + c.echo +
                                Repeated("\b \b", 31 + static_cast<int>(c.echo.size())));

        VtScreen caller;
        caller.Feed(received);
        EXPECT_EQ(caller.Row(1), std::string(80, ' '));
        int row = 0, column = 0;
        caller.Cursor(row, column);
        EXPECT_EQ(row, 1);
        EXPECT_EQ(column, 1);

        EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
        LocalCursor(row, column);
        EXPECT_EQ(row, 1);
        EXPECT_EQ(column, 1);
    }
}

TEST_F(Display, TextGoesOnAtColumnOneAfterTheMorePrompt) {
    OpenCallerLine();
    CallerTypes("n");
    ShowPlain("one@MORE@two", 0);
    VtScreen caller;
    caller.Feed(CallerReceived());
    EXPECT_EQ(caller.Row(1), "two" + std::string(77, ' '));
    EXPECT_EQ(LocalText(1, 1, 4), "two ");
    EXPECT_EQ(DoorSession.ServiceResult, "N");
}

TEST_F(Display, PressPromptWaitsForAnyKeyAndKeepsTheResult) {
    OpenCallerLine();
    DoorSession.ServiceResult = "earlier";
    CallerTypes("q");
    ShowPlain("@WAIT@", 0);
    const std::string received = CallerReceived();
    EXPECT_EQ(received, PressPromptBytes + InputLineBytes + "q" + Repeated("\b \b", 54));
    VtScreen caller;
    caller.Feed(received);
    EXPECT_EQ(caller.Row(1), std::string(80, ' '));
    EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
    EXPECT_EQ(DoorSession.ServiceResult, "earlier");
}

TEST_F(Display, NameCase) {
    struct Case {
        std::string name, result;
    };
    const Case cases[] = {
        {"JOHN", "John"},           {"o'brien", "O'Brien"},       {"MARY JANE", "Mary Jane"},
        {"MARY-JANE", "Mary-jane"}, {"J.R.", "J.R."},             {"  smith  ", "Smith"},
        {"a", "A"},                 {"de la cruz", "De La Cruz"}, {"ANN  LEE", "Ann  lee"},
        {"SMITHERS-JONES", "Smithers-jones"}, {"   ", ""},
    };
    for (const Case& c : cases) {
        DoorSession.ServiceCommand = "name";
        DoorSession.ServiceArg = c.name;
        TextService();
        EXPECT_EQ(DoorSession.ServiceResult, c.result) << c.name;
        EXPECT_EQ(DoorSession.ServiceCommand, "NAME");
    }
    // No argument: the earlier result stays.
    DoorSession.ServiceArg = "";
    TextService();
    EXPECT_EQ(DoorSession.ServiceResult, "");
    DoorSession.ServiceResult = "kept";
    TextService();
    EXPECT_EQ(DoorSession.ServiceResult, "kept");
    // Only the first four characters choose the command; unknown words do nothing.
    DoorSession.ServiceCommand = "NAMES";
    DoorSession.ServiceArg = "BOB";
    TextService();
    EXPECT_EQ(DoorSession.ServiceResult, "Bob");
    DoorSession.ServiceCommand = "TRIM";
    DoorSession.ServiceArg = "ALICE";
    TextService();
    EXPECT_EQ(DoorSession.ServiceResult, "Bob");
}

TEST_F(Display, EraseLineWipesBackToColumnOne) {
    OpenCallerLine();
    ShowPlain("abcd", 0);
    EXPECT_EQ(CallerReceived(), "abcd");
    EraseLine();
    EXPECT_EQ(CallerReceived(), Repeated("\b \b", 4));
    EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
    EraseLine();  // already at column 1
    EXPECT_EQ(CallerReceived(), "");
}

TEST_F(Display, HighlightedMessageForAnAnsiCaller) {
    OpenCallerLine();
    const std::string text = "  CHECK the path in the CFG file!";
    ShowHighlighted(text, 3, 1);
    EXPECT_EQ(CallerReceived(), "  " + EachWith(Yellow, "CHECK ") + EachWith(Magenta, "the path in the ") +
                                    EachWith(Yellow, "CFG ") + EachWith(Magenta, "file") +
                                    EachWith(Yellow, "!") + "\r\n");
    EXPECT_EQ(LocalText(1, 1, static_cast<int>(text.size())), text);
    // Expected local colour per column from 3 on ('Y' yellow, 'M' magenta).
    const std::string colours = "YYYYYYMMMMMMMMMMMMMMMMYYYYMMMMY";
    for (std::size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(ScreenAttr(1, static_cast<int>(i) + 3), colours[i] == 'Y' ? 0x0E : 0x0D)
            << "column " << i + 3;
    int row = 0, column = 0;
    LocalCursor(row, column);
    EXPECT_EQ(row, 2);
}

TEST_F(Display, HighlightedClassesFollowTheBaseColour) {
    struct Case {
        int base;
        std::string text;
        std::vector<int> colours;  // one per character
    };
    const Case cases[] = {
        // Inside brackets, a character of no class is magenta; outside it
        // keeps the colour of the one before.
        {10, "(a-b) x-y 7", {15, 10, 13, 10, 15, 15, 10, 10, 10, 10, 9}},
        {11, "[AB]: c9", {15, 11, 11, 15, 14, 14, 13, 9}},
        {12, "<1_2> Z=3", {15, 12, 13, 12, 15, 15, 14, 14, 12}},
        {3, "{x}$*&+=", {15, 13, 15, 14, 14, 14, 14, 14}},
    };
    OpenCallerLine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ClearTextScreen();
        LocalCursorTo(1, 1);
        ShowHighlighted(c.text, c.base, 0);
        std::string expected;
        std::string sequence;
        int previous = 0;
        for (std::size_t i = 0; i < c.text.size(); ++i) {
            if (c.colours[i] != previous) sequence = AnsiColorCode(c.colours[i], 0);
            previous = c.colours[i];
            expected += sequence + c.text[i];
            EXPECT_EQ(ScreenAttr(1, static_cast<int>(i) + 1), c.colours[i]) << "column " << i + 1;
        }
        EXPECT_EQ(CallerReceived(), expected);
    }
}

TEST_F(Display, HighlightedMessageForPlainAndAvatarCallers) {
    OpenCallerLine();
    DoorSession.Graphics = 0;
    ShowHighlighted("Err 53!", 3, 1);
    EXPECT_EQ(CallerReceived(), "Err 53!\r\n");
    EXPECT_EQ(ScreenAttr(1, 1), 0x0E);
    EXPECT_EQ(ScreenAttr(1, 5), 0x09);

    DoorSession.Graphics = 2;
    ShowHighlighted("Ok", 3, 0);
    EXPECT_EQ(CallerReceived(), Yellow + "O" + Magenta + "k");

    // A local session writes only the local side.
    DoorSession.BaudRate = 1;
    ShowHighlighted("Z", 3, 0);
    DoorSession.BaudRate = 2400;
    EXPECT_EQ(CallerReceived(), "");
    EXPECT_EQ(ScreenChar(2, 3), 'Z');
}

}  // namespace
