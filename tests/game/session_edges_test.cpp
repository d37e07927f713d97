// Sessions that end early: a caller without graphics, a short configuration
// file, a missing puzzle file; and caller names in the list over the line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "harness/game_fixture.h"

namespace {

constexpr int Wait = 15000;

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(SessionEdges, CallerWithoutGraphicsIsRefused) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}}, "", "NG");
    DoorProcess door(GameSessionOptions(dir));
    EXPECT_EQ(door.WaitExit(Wait), 0);
    const std::string& bytes = door.CallerBytes();
    std::string blank = std::string(78, ' ') + "\r\n";
    std::string expected = blank + blank + blank + blank +
                           "  Turn on the BBS graphics to use this door.  This door uses\r\n"
                           "  ANSI cursor positioning.  Returning to the BBS...\r\n" +
                           blank + blank;
    EXPECT_NE(bytes.find(expected), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("\x1b["), std::string::npos);  // no escape sequence at all
    EXPECT_EQ(bytes.find("LETTERFALL"), std::string::npos);
    EXPECT_FALSE(Exists(dir.Path + "/LFALL.SCR"));
}

TEST(SessionEdges, ShortConfigurationIsReadPastEnd) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    std::string config = ReadFile(dir.ConfigPath());
    // Drop the last line (topic 5's name): 16 lines.
    config.erase(config.rfind("Topic Name 5\r\n"));
    WriteFile(dir.ConfigPath(), config);
    DoorProcess door(GameSessionOptions(dir));
    EXPECT_EQ(door.WaitExit(Wait), 1);
    EXPECT_TRUE(door.WaitSysopText("Configuration file ( " + dir.ConfigPath() + " ) ends before line 17 (error code 62)"))
        << door.SysopScreen().Text();
    VtScreen& s = door.CallerScreen();
    EXPECT_TRUE(s.Contains("  READ past end of file!!!!")) << s.Text();
    EXPECT_TRUE(s.Contains("PROBLEM!!!!   Please notify the sysop"));
    EXPECT_TRUE(s.Contains("     We got an error code of:    62"));
    EXPECT_EQ(door.CallerBytes().find("Hit ENTER to Continue"), std::string::npos);
    EXPECT_FALSE(Exists(dir.Path + "/LFALL.SCR"));
}

TEST(SessionEdges, MissingTopicOneFileIsNotFound) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    std::remove((dir.Path + "/topic1.txt").c_str());
    DoorProcess door(GameSessionOptions(dir));
    EXPECT_EQ(door.WaitExit(Wait), 1);
    VtScreen& s = door.CallerScreen();
    EXPECT_EQ(s.Row(7).substr(0, 33), "  UNABLE to find the DATAFILE!!!!") << s.Text();
    EXPECT_EQ(s.Row(8).substr(0, 33), "  CHECK the path in the CFG file!");
    EXPECT_EQ(s.Row(9).substr(0, 37), "PROBLEM!!!!   Please notify the sysop");
    EXPECT_EQ(s.Row(15).substr(0, 35), "     We got an error code of:    53");
}

TEST(SessionEdges, NamesInTheListReachCallersAsPlainText) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    std::string evil = "@CLS@@X1F\x1b[2J\a";
    WriteFile(dir.Path + "/LFALL.SCR", RecordBytes('Y', evil, "240301", 99) + std::string(14 * 36, '\0'));
    DoorProcess door(GameSessionOptions(dir));
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait));
    ASSERT_NO_FATAL_FAILURE(Answer(door, "\r", " Command: V,P,C,Q:  "));
    ASSERT_NO_FATAL_FAILURE(Answer(door, "V\r", "Hit ENTER to continue "));
    VtScreen& s = door.CallerScreen();
    EXPECT_EQ(s.Row(5).substr(0, 44), "@CLS@@X1F?[2J?                240301     99 ") << s.Text();
    EXPECT_EQ(s.Foreground(5, 1), 14);
    EXPECT_EQ(s.Background(5, 1), 0);
    // The name's characters went out one by one, none as a control byte.
    EXPECT_NE(door.CallerBytes().find("@CLS@@X1F?[2J?"), std::string::npos);
    EXPECT_EQ(door.CallerBytes().find('\a'), std::string::npos);
}

}  // namespace

namespace {

// A caller who hangs up in the middle of a round: the sysop's screen says
// "Carrier Dropped..." on a row of its own (no tail of the message that
// stood there, "Good guess... you got a letter"), and the status line
// keeps the speed the caller had instead of "(Local)".
TEST(SessionEdges, ACarrierDropIsToldOnAClearRowAndTheSpeedStaysOnTheStatusLine) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    DoorProcess door(GameSessionOptions(dir));
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << door.CallerScreen().Text();
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText(" Command: V,P,C,Q:", Wait)) << door.CallerScreen().Text();
    door.SendCaller("P\r");
    ASSERT_TRUE(door.WaitCallerText("Here is the Puzzle!", Wait)) << door.CallerScreen().Text();
    door.SendCaller("T\r");
    ASSERT_TRUE(door.WaitSysopText("Good guess... you got a letter", Wait)) << door.SysopScreen().Text();
    ASSERT_TRUE(door.WaitSysopText("(2400) Ada Lovelace", Wait)) << door.SysopScreen().Row(24);
    door.HangUpCaller();
    ASSERT_TRUE(door.WaitSysopText("Carrier Dropped...", Wait)) << door.SysopScreen().Text();
    VtScreen& sysop = door.SysopScreen();
    int row = 1;
    while (row < 24 && sysop.Row(row).find("Carrier Dropped...") == std::string::npos) ++row;
    EXPECT_EQ(sysop.Row(row), "Carrier Dropped..." + std::string(80 - 18, ' ')) << sysop.Text();
    EXPECT_TRUE(door.WaitSysopText("(2400) Ada Lovelace", Wait)) << sysop.Row(24);
    EXPECT_FALSE(sysop.Contains("(Local)")) << sysop.Row(24);
    EXPECT_EQ(door.WaitExit(Wait), 0);
}

}  // namespace
