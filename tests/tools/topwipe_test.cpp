// topwipe on its own, and the game on the file it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "harness/game_fixture.h"

namespace {

constexpr int Wait = 15000;

std::string Wiped16() {
    std::string bytes;
    for (int n = 0; n < WipedScoreRecords; ++n) bytes += RecordBytes(WipedScoreRecord());
    return bytes;
}

void RunTopwipe(const std::string& dir) {
    DoorProcessOptions options;
    options.Program = TOPWIPE_BINARY;
    options.CallerOnPort = false;
    options.WorkDir = dir;
    DoorProcess wipe(options);
    ASSERT_TRUE(wipe.WaitSysopText(" THE HIGH SCORE FILE IS NOW RESET!!!       HIT ENTER ? ", Wait)) << wipe.SysopScreen().Text();
    VtScreen& s = wipe.SysopScreen();
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(s.Row(n).substr(0, 12), ("RECORD  " + std::to_string(n) + " ").append(12, ' ').substr(0, 12)) << n;
    wipe.SendSysop("\r");
    EXPECT_EQ(wipe.WaitExit(Wait), 0);
}

TEST(Topwipe, CreatesSixteenEmptyRecords) {
    std::string dir = MakeTempDir();
    RunTopwipe(dir);
    std::string bytes = ReadFile(dir + "/LFALL.SCR");
    EXPECT_EQ(bytes.size(), 576u);
    EXPECT_EQ(bytes, Wiped16());
    EXPECT_EQ(bytes.substr(0, 36), std::string("NNO ONE                   000000") + std::string(4, '\0'));
}

TEST(Topwipe, KeepsBytesAfterRecordSixteenAndGameListsOnlyHeader) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    std::string tail = "after the sixteenth record";
    std::string before;
    for (int n = 0; n < 17; ++n) before += RecordBytes('Y', "Caller " + std::to_string(n), "240101", 900 - n);
    WriteFile(dir.Path + "/LFALL.SCR", before + tail);
    RunTopwipe(dir.Path);
    EXPECT_EQ(ReadFile(dir.Path + "/LFALL.SCR"), Wiped16() + before.substr(16 * 36) + tail);

    DoorProcess door(GameSessionOptions(dir));
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait));
    ASSERT_NO_FATAL_FAILURE(Answer(door, "\r", " Command: V,P,C,Q:  "));
    ASSERT_NO_FATAL_FAILURE(Answer(door, "V\r", "Hit ENTER to continue "));
    VtScreen& s = door.CallerScreen();
    EXPECT_EQ(s.Row(4).substr(0, 46), " NAME                          DATE      SCORE");
    for (int row = 5; row <= 21; ++row) EXPECT_EQ(s.Row(row), std::string(80, ' ')) << row;
}

TEST(Topwipe, AnyArgumentShowsUsageAndLeavesTheFile) {
    std::string dir = MakeTempDir();
    const std::string scores = RecordBytes('Y', "Ada Lovelace", "240101", 900) + "kept";
    WriteFile(dir + "/LFALL.SCR", scores);
    for (const auto& [arg, status] : {std::pair<std::string, int>{"--help", 0}, {"-h", 0}, {"now", 1}}) {
        SCOPED_TRACE(arg);
        DoorProcessOptions options;
        options.Program = TOPWIPE_BINARY;
        options.Args = {arg};
        options.CallerOnPort = false;
        options.WorkDir = dir;
        DoorProcess wipe(options);
        EXPECT_TRUE(wipe.WaitSysopText("usage: topwipe", Wait)) << wipe.SysopScreen().Text();
        EXPECT_EQ(wipe.WaitExit(Wait), status);
        EXPECT_FALSE(wipe.SysopScreen().Contains("RECORD"));
        EXPECT_EQ(ReadFile(dir + "/LFALL.SCR"), scores);
    }
}

// A file it cannot open: the operation, the file and the system's reason on
// one line, status 1, nothing written.
TEST(Topwipe, FileItCannotOpenIsNamedWithTheReason) {
    std::string dir = MakeTempDir();
    ASSERT_EQ(::mkdir((dir + "/LFALL.SCR").c_str(), 0755), 0);
    DoorProcessOptions options;
    options.Program = TOPWIPE_BINARY;
    options.CallerOnPort = false;
    options.WorkDir = dir;
    DoorProcess wipe(options);
    EXPECT_EQ(wipe.WaitExit(Wait), 1);
    EXPECT_TRUE(wipe.SysopScreen().Contains("topwipe: cannot open LFALL.SCR: Is a directory")) << wipe.SysopScreen().Text();
    EXPECT_FALSE(wipe.SysopScreen().Contains("RECORD"));
}

}  // namespace
