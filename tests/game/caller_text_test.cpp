// What a puzzle file's text does on the caller's side in whole sessions:
// a clear inside a hint, and phrases with letters beyond A to Z judged in
// either case from a code page 437 or a UTF-8 terminal.
#include <gtest/gtest.h>

#include <string>

#include "harness/game_fixture.h"

namespace {

constexpr int Wait = 15000;

// "@CLS@" in a hint clears an ANSI caller's screen as the full screens do
// (the hint's colour, erase, home): a bare form feed only moved an xterm
// down a line, leaving "Wader" below the board's banner.
TEST(CallerText, AClearInAHintClearsAnAnsiCallersScreen) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE HERON", "@CLS@Wader"}}});
    DoorProcess door(GameSessionOptions(dir));
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << door.CallerScreen().Text();
    Answer(door, "\r", " Command: V,P,C,Q:  ");
    Answer(door, "P\r", "Command: ");
    EXPECT_NE(door.CallerBytes().find("Topic: \x1b[1;34;40m\x1b[2J\x1b[HWader"), std::string::npos)
        << door.CallerBytes();
    EXPECT_EQ(door.CallerBytes().find('\f'), std::string::npos);
    EXPECT_EQ(door.CallerScreen().Row(1).substr(0, 6), "Wader ") << door.CallerScreen().Text();
    EXPECT_EQ(door.CallerScreen().Foreground(1, 1), 9);
}

// A phrase stored with a small é: the caller's capital É (or the small one)
// solves it from a code page 437 terminal and from a UTF-8 one; a plain E
// does not.
TEST(CallerText, LettersBeyondAToZAreJudgedInEitherCase) {
    struct Case {
        const char* name;
        bool utf8;
        std::string typed;
        std::string answer;
    } cases[] = {
        {"code page 437 capital", false, "CAF\x90 NOIR", "  Good Game!  You got it!"},
        {"code page 437 small", false, "caf\x82 noir", "  Good Game!  You got it!"},
        {"UTF-8 capital", true, "CAF\xc3\x89 NOIR", "  Good Game!  You got it!"},
        {"UTF-8 small", true, "caf\xc3\xa9 noir", "  Good Game!  You got it!"},
        {"another letter", false, "CAFE NOIR", "Oops Your guess was wrong, score is cut by half!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"CAF\x82 NOIR", "Drinks"}}});
        DoorProcessOptions options = GameSessionOptions(dir);
        options.CallerCp437 = !c.utf8;
        if (c.utf8) options.Args.push_back("UTF8");
        DoorProcess door(options);
        ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << door.CallerScreen().Text();
        Answer(door, "\r", " Command: V,P,C,Q:  ");
        Answer(door, "P\r", "Command: ");
        door.SendCaller(c.typed + "\r");
        EXPECT_TRUE(door.WaitCallerText(c.answer, Wait)) << door.CallerScreen().Text();
    }
}

}  // namespace
