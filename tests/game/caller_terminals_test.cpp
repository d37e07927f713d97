// Callers as today's terminals connect: every form of Enter, keys that must
// not reach the caller's terminal again, a screen that starts where the BBS
// left the cursor, and UTF-8 terminals.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "harness/game_fixture.h"

namespace {

constexpr int Wait = 15000;

void Expect(DoorProcess& door, const std::string& text) {
    ASSERT_TRUE(door.WaitCallerText(text, Wait)) << "waiting for " << text << ":\n" << door.CallerScreen().Text();
}

void Send(DoorProcess& door, const std::string& keys, const std::string& until) {
    door.ClearCallerBytes();
    door.SendCaller(keys);
    ASSERT_TRUE(door.WaitCallerBytes(until, Wait)) << "after " << keys << ":\n" << door.CallerScreen().Text();
}

// What the board shows after a guess: the alphabet, the puzzle, the message.
std::string BoardAfterAGuess(const std::string& enter) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    DoorProcess door(GameSessionOptions(dir));
    VtScreen& s = door.CallerScreen();
    Expect(door, "Hit ENTER to Continue");
    Send(door, enter, " Command: V,P,C,Q:  ");
    Send(door, "P" + enter, "Command: ");
    Send(door, "H" + enter, "Command: ");
    std::string board = s.Row(5).substr(59, 13) + "|" + s.Row(6).substr(59, 13) + "|" + s.Row(8) + "|" + s.Row(21);
    // Back to the menu, with the same Enter.
    Send(door, "*" + enter, "Hit ENTER to continue");
    Send(door, enter, " Command: V,P,C,Q:  ");
    return board;
}

TEST(CallerTerminals, EveryFormOfEnterReachesTheBoardWithTheSameAnswers) {
    const std::string byCr = BoardAfterAGuess("\r");
    EXPECT_NE(byCr.find("#H# ###"), std::string::npos) << byCr;
    EXPECT_NE(byCr.find("Good guess... you got a letter"), std::string::npos) << byCr;
    EXPECT_EQ(BoardAfterAGuess("\r\n"), byCr) << "CR LF";
    EXPECT_EQ(BoardAfterAGuess(std::string("\r\0", 2)), byCr) << "CR NUL";
    EXPECT_EQ(BoardAfterAGuess("\n"), byCr) << "LF";
}

TEST(CallerTerminals, EscapeSequencesAndControlBytesSendNothingBack) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    DoorProcess door(GameSessionOptions(dir));
    Expect(door, "Hit ENTER to Continue");
    Send(door, "\r", " Command: V,P,C,Q:  ");
    door.Pump(300);  // the rest of the prompt: the typing colour after it
    for (std::string keys : {"\x1b" "c", "\x1bP", "\x1b\x1b[A", "\x1b[15~", "\t\x01\x1a"}) {
        door.ClearCallerBytes();
        door.SendCaller(keys);
        door.Pump(300);
        EXPECT_EQ(door.CallerBytes(), "") << "after " << keys;
    }
    // A plain key still comes back, and the answer is that key alone.
    Send(door, "V", "V");
    Send(door, "\r", "Hit ENTER to continue");
}

TEST(CallerTerminals, AtLowSpeedTheRestOfASequenceMayTakeFourCharacterTimes) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    std::string doorSys = DoorSysText("Ada Lovelace");
    doorSys.replace(doorSys.find("\r\n2400\r\n"), 8, "\r\n300\r\n");
    WriteFile(dir.Path + "/DOOR.SYS", doorSys);
    DoorProcess door(GameSessionOptions(dir));
    Expect(door, "Hit ENTER to Continue");
    Send(door, "\r", " Command: V,P,C,Q:  ");
    // F5 from a 300 bps caller: a character takes 33 ms, so the last bytes
    // of the sequence come well after the first.
    door.ClearCallerBytes();
    door.SendCaller("\x1b[1");
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    door.SendCaller("5~V");
    ASSERT_TRUE(door.WaitCallerBytes("V", Wait));
    door.Pump(100);
    EXPECT_EQ(door.CallerBytes().find("5~"), std::string::npos) << door.CallerBytes();
    EXPECT_EQ(door.CallerScreen().Row(21).substr(0, 24), " Command: V,P,C,Q:  V   ");
}

TEST(CallerTerminals, TheTitleScreenFillsRows2To21WhereverTheCursorWas) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    DoorProcess door(GameSessionOptions(dir));
    VtScreen& s = door.CallerScreen();
    // The BBS left the cursor on row 10 (nothing from the door read yet).
    s.Feed("\x1b[10;1H");
    Expect(door, "Hit ENTER to Continue");
    const std::string edge = "   ******************************************************";
    EXPECT_EQ(Cells(s, 2, 1, 57), edge) << s.Text();
    EXPECT_EQ(Cells(s, 21, 1, 57), edge) << s.Text();
    EXPECT_EQ(Cells(s, 22, 15, 21), "Hit ENTER to Continue") << s.Text();
    for (int row = 3; row <= 20; ++row) EXPECT_EQ(s.Row(row)[3], '*') << row;
}

TEST(CallerTerminals, Utf8CallerSeesCodePage437AsUtf8AndTypesIt) {
    // The hint holds é and ä; the phrase holds é.
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"CAF\x82 NOIR", "Caf\x82 \x84la carte"}}});
    DoorProcessOptions options = GameSessionOptions(dir);
    options.Args.push_back("UTF8");
    DoorProcess door(options);
    VtScreen& s = door.CallerScreen();
    Expect(door, "Hit ENTER to Continue");
    Send(door, "\r", " Command: V,P,C,Q:  ");
    Send(door, "P\r", "Command: ");
    EXPECT_NE(door.CallerBytes().find("Topic: Caf\xC3\xA9 \xC3\xA4la carte"), std::string::npos);
    // Columns count characters: the alphabet stands where it always does.
    EXPECT_EQ(s.Row(5), "              Topic: Café äla carte                        ABCDEFGHIJKLM        ");
    // The caller types é: it is stored as byte 130 and solves the puzzle.
    Send(door, "caf\xC3\xA9 noir\r", "Hit Enter to continue: ");
    EXPECT_TRUE(s.Contains("Good Game!  You got it!")) << s.Text();
    EXPECT_TRUE(s.Contains("Command: caf\xC3\xA9 noir")) << s.Text();
}

}  // namespace

namespace {

// UTF8=AUTO with a caller whose terminal answers the position request as
// `answer` (nothing: no answer); whether the hint comes as UTF-8.
bool HintArrivesAsUtf8(const std::string& answer) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"CAF\x82 NOIR", "Caf\x82"}}});
    DoorProcessOptions options = GameSessionOptions(dir);
    options.Args.push_back("UTF8=AUTO");
    DoorProcess door(options);
    EXPECT_TRUE(door.WaitCallerBytes("\r\xC3\xA9\x1b[6n", Wait)) << door.CallerBytes();
    if (!answer.empty()) door.SendCaller(answer);
    Expect(door, "Hit ENTER to Continue");
    Send(door, "\r", " Command: V,P,C,Q:  ");
    Send(door, "P\r", "Command: ");
    const std::string& bytes = door.CallerBytes();
    bool utf8 = bytes.find("Topic: Caf\xC3\xA9") != std::string::npos;
    bool cp437 = bytes.find("Topic: Caf\x82") != std::string::npos;
    EXPECT_NE(utf8, cp437) << bytes;
    return utf8;
}

TEST(CallerTerminals, Utf8AutoAsksTheTerminal) {
    EXPECT_TRUE(HintArrivesAsUtf8("\x1b[1;2R")) << "a UTF-8 terminal: one character, column 2";
    EXPECT_FALSE(HintArrivesAsUtf8("\x1b[1;3R")) << "a code page 437 terminal: two characters, column 3";
    EXPECT_FALSE(HintArrivesAsUtf8("")) << "no answer";
}

}  // namespace

namespace {

// A chat on a 24-row caller's screen: it scrolled the game's screen up by
// two rows before anyone typed. The chat now runs on a cleared screen and
// the game's screen comes back as it was, cursor and answer so far too.
TEST(CallerTerminals, AChatLeavesA24RowScreenAsItWas) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    DoorProcess door(GameSessionOptions(dir));
    Expect(door, "Hit ENTER to Continue");
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerBytes(" Command: V,P,C,Q:  ", Wait)) << door.CallerScreen().Text();
    door.SendCaller("V");
    door.Pump(300);
    VtScreen caller(24, 80);
    caller.Feed(door.CallerBytes());
    std::vector<std::string> before;
    for (int row = 1; row <= 24; ++row) before.push_back(caller.Row(row));
    int cursorRow = 0, cursorColumn = 0;
    caller.Cursor(cursorRow, cursorColumn);
    std::size_t seen = door.CallerBytes().size();

    door.SendSysop(SysopKeys::F10);
    Expect(door, "Sysop started chat at");
    door.SendCaller("hi");
    door.Pump(300);
    caller.Feed(door.CallerBytes().substr(seen));
    seen = door.CallerBytes().size();
    // The chat from the top of a cleared screen: nothing scrolled.
    EXPECT_EQ(caller.Row(4).substr(0, 21), "Sysop started chat at") << caller.Text();
    EXPECT_EQ(caller.Row(6).substr(0, 6), "Hello,") << caller.Text();
    EXPECT_NE(caller.Row(6).find(". hi"), std::string::npos) << caller.Text();

    door.SendSysop(SysopKeys::Esc);
    for (int tries = 0; tries < 100 && door.CallerBytes().find(" Command: V,P,C,Q:  ", seen) == std::string::npos; ++tries)
        door.Pump(50);
    door.Pump(300);
    caller.Feed(door.CallerBytes().substr(seen));
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(caller.Row(row), before[row - 1]) << "row " << row;
    int row = 0, column = 0;
    caller.Cursor(row, column);
    EXPECT_EQ(row, cursorRow);
    EXPECT_EQ(column, cursorColumn);
    // The V typed before the chat is still the answer.
    door.SendCaller("\r");
    Expect(door, "NAME                          DATE      SCORE");
}

}  // namespace
