// The high-score update and list on small LFALL.SCR fixtures, byte for byte,
// and the error handler around them.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/screen.h"
#include "console/sysop.h"
#include "platform/clock.h"
#include "door/textfile.h"
#include "game/game_failure.h"
#include "game/game_session.h"
#include "game/high_score_file.h"
#include "local_game.h"
#include "platform/lifecycle.h"

namespace {

std::string Empty() { return RecordBytes('Y', "", "000000", 0); }
std::string Wiped() { return RecordBytes(WipedScoreRecord()); }
std::string Repeat(const std::string& record, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += record;
    return out;
}
std::string Y(const std::string& name, const std::string& date, int32_t score) {
    return RecordBytes('Y', name, date, score);
}

struct UpdateCase {
    const char* Name;
    bool FileExists;
    std::string Before;
    std::string Player;
    int16_t Total;
    std::string After;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.Name; }

const std::string LongName = "Alexandrina Featherstonehaugh";  // 29 characters

const UpdateCase UpdateCases[] = {
    {"NewCallerOnMissingFile", false, "", "Ada Lovelace", 150, Y("Ada Lovelace", "240305", 150) + Repeat(Empty(), 14)},
    {"ZeroNeverEntersEmptyTable", false, "", "Ada Lovelace", 0, Repeat(Empty(), 15)},
    {"ReturningCallerWithZeroGetsNewDate", true,
     Y("Bob", "240101", 300) + Y("Ada Lovelace", "240102", 200) + Repeat(Empty(), 13), "Ada Lovelace", 0,
     Y("Bob", "240101", 300) + Y("Ada Lovelace", "240305", 200) + Repeat(Empty(), 13)},
    {"ReturningCallerOvertakes", true,
     Y("Bob", "240101", 300) + Y("Ada Lovelace", "240102", 200) + Repeat(Empty(), 13), "Ada Lovelace", 150,
     Y("Ada Lovelace", "240305", 350) + Y("Bob", "240101", 300) + Repeat(Empty(), 13)},
    {"BothEntriesOfOneNameGetTheTotal", true,
     Y("Ada Lovelace", "240101", 100) + Y("Ada Lovelace", "240102", 50) + Repeat(Empty(), 13), "Ada Lovelace", 10,
     Y("Ada Lovelace", "240305", 110) + Y("Ada Lovelace", "240305", 60) + Repeat(Empty(), 13)},
    {"LongNameNeverMatchesItsCutForm", true, Y(LongName, "240101", 100) + Repeat(Empty(), 14), LongName, 30,
     Y(LongName, "240101", 100) + Y(LongName, "240305", 30) + Repeat(Empty(), 13)},
    {"NoOneMatchesEveryWipedSlot", true, Repeat(Wiped(), 16), "NO ONE", 40,
     Repeat(Y("NO ONE", "240305", 40), 15) + Wiped()},
    {"NoOneOnMissingFileIsOneEntry", false, "", "NO ONE", 40, Y("NO ONE", "240305", 40) + Repeat(Empty(), 14)},
    {"WipedFileFirstCallerBecomesEntryOne", true, Repeat(Wiped(), 16), "Ada Lovelace", 5,
     Y("Ada Lovelace", "240305", 5) + Repeat(Y("NO ONE", "000000", 0), 14) + Wiped()},
    {"NamesCompareCaseSensitively", true, Y("Ada Lovelace", "240101", 100) + Repeat(Empty(), 14), "ada lovelace", 20,
     Y("Ada Lovelace", "240101", 100) + Y("ada lovelace", "240305", 20) + Repeat(Empty(), 13)},
    {"StoredScoreSaturates", true, Y("Ada Lovelace", "240101", 2147483600) + Repeat(Empty(), 14), "Ada Lovelace",
     100, Y("Ada Lovelace", "240305", 2147483647) + Repeat(Empty(), 14)},
    {"ShortFileReadsMissingRecordsEmpty", true, Y("Bob", "240101", 70) + "Yxyz", "Ada Lovelace", 80,
     Y("Ada Lovelace", "240305", 80) + Y("Bob", "240101", 70) + Repeat(Empty(), 13)},
    {"BytesAfterRecordFifteenStay", true, Repeat(Empty(), 15) + "tail bytes", "Ada Lovelace", 1,
     Y("Ada Lovelace", "240305", 1) + Repeat(Empty(), 14) + "tail bytes"},
};

class ScoreUpdate : public LocalGameTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(ScoreUpdate, RewritesTheFile) {
    const UpdateCase& c = GetParam();
    if (c.FileExists) WriteFile(GameSession.ScoreFilePath, c.Before);
    GameSession.PlayerName = c.Player;
    RecordHighScore(c.Total);
    EXPECT_EQ(ReadFile(GameSession.ScoreFilePath), c.After);
}

INSTANTIATE_TEST_SUITE_P(Files, ScoreUpdate, ::testing::ValuesIn(UpdateCases),
                         [](const ::testing::TestParamInfo<UpdateCase>& info) { return info.param.Name; });

using ScoreFile = LocalGameTest;

TEST_F(ScoreFile, FullTableDropsTheLowest) {
    std::string before;
    for (int n = 0; n < 15; ++n) before += Y("Caller " + std::to_string(n), "240101", 150 - 10 * n);
    WriteFile(GameSession.ScoreFilePath, before);
    GameSession.PlayerName = "Ada Lovelace";
    RecordHighScore(10);  // equal to the lowest: not entered
    EXPECT_EQ(ReadFile(GameSession.ScoreFilePath), before);
    RecordHighScore(11);
    EXPECT_EQ(ReadFile(GameSession.ScoreFilePath).substr(14 * 36), Y("Ada Lovelace", "240305", 11));
    RecordHighScore(500);
    std::string after = ReadFile(GameSession.ScoreFilePath);
    EXPECT_EQ(after.substr(0, 36), Y("Ada Lovelace", "240305", 511));
    EXPECT_EQ(after.substr(36, 36), Y("Caller 0", "240101", 150));
    EXPECT_EQ(after.substr(14 * 36), Y("Caller 13", "240101", 20));
}

TEST_F(ScoreFile, ListShowsNamesAsTheyAre) {
    WriteFile(GameSession.ScoreFilePath, Y("Ada Lovelace", "240301", 1234) + Empty() +
                                             Y("@USER@ @X0C\x1b[2J", "240302", 7) + Repeat(Empty(), 12));
    QueueLocalKeys("\r");
    ShowHighScores();
    EXPECT_EQ(ScreenText(4, 2, 45), "NAME                          DATE      SCORE");
    EXPECT_EQ(ScreenText(5, 1, 45), "Ada Lovelace                  240301     1234");
    EXPECT_EQ(ScreenText(6, 1, 41), "@USER@ @X0C?[2J               240302     ");
    EXPECT_EQ(ScreenText(6, 41, 3), " 7 ");
    EXPECT_EQ(ScreenAttr(6, 1), 14);
    EXPECT_EQ(ScreenText(7, 1, 20), std::string(20, ' '));
    EXPECT_EQ(ScreenText(22, 20, 21), "Hit ENTER to continue");
    // Listing writes nothing.
    EXPECT_EQ(ReadFile(GameSession.ScoreFilePath).size(), 15u * 36);
}

// Another node holding the file: a descriptor with the exclusive lock.
struct HeldLock {
    explicit HeldLock(const std::string& path) : Fd(open(path.c_str(), O_RDWR | O_CREAT, 0666)) {
        EXPECT_EQ(flock(Fd, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { close(Fd); }
    int Fd;
};

TEST_F(ScoreFile, LockHeldElsewhereIsAccessFailure) {
    WriteFile(GameSession.ScoreFilePath, Repeat(Empty(), 15));
    HeldLock other(GameSession.ScoreFilePath);
    // The bounded wait runs on the door's clock (the fake one here moves on
    // only through the door's wait).
    int64_t start = NowMs();
    try {
        RecordHighScore(10);
        ADD_FAILURE() << "no failure";
    } catch (const GameFailure& failure) {
        EXPECT_EQ(failure.Code, 70);
        EXPECT_TRUE(failure.DuringScoreUpdate);
    }
    EXPECT_GE(NowMs() - start, ScoreLockWaitMs);
    EXPECT_LE(NowMs() - start, ScoreLockWaitMs + 100);
    try {
        QueueLocalKeys("\r");
        ShowHighScores();
        ADD_FAILURE() << "no failure";
    } catch (const GameFailure& failure) {
        EXPECT_EQ(failure.Code, 70);
        EXPECT_FALSE(failure.DuringScoreUpdate);
    }
    EXPECT_EQ(ReadFile(GameSession.ScoreFilePath), Repeat(Empty(), 15));
}

TEST_F(ScoreFile, UpdateRetriedOnceThenSessionEndsAsUsual) {
    GameSession.SessionTotal = 25;
    QueueLocalKeys("\r");  // the list after the update
    EXPECT_THROW(HandleGameFailure(GameFailure{70, true, ""}), ProgramEnd);
    EXPECT_EQ(GameSession.ScoreRetries, 1);
    EXPECT_EQ(ReadFile(GameSession.ScoreFilePath), Y("Ada Lovelace", "240305", 25) + Repeat(Empty(), 14));
    EXPECT_EQ(ScreenText(8, 1, 48), "  Thank you for using this door....come again!!!");
}

TEST_F(ScoreFile, SecondAccessFailureEndsWithReport) {
    WriteFile(GameSession.ScoreFilePath, Repeat(Empty(), 15));
    GameSession.SessionTotal = 25;
    HeldLock other(GameSession.ScoreFilePath);
    EXPECT_THROW(HandleGameFailure(GameFailure{75, true, ""}), ProgramEnd);
    EXPECT_EQ(GameSession.ScoreRetries, 2);
    EXPECT_EQ(ReadFile(GameSession.ScoreFilePath), Repeat(Empty(), 15));
    // The retry's failure is 70 (the lock), reported with its code.
    EXPECT_EQ(ScreenText(7, 1, 37), "PROBLEM!!!!   Please notify the sysop");
    EXPECT_EQ(ScreenText(8, 1, 29), "  Trouble writing SCORE file!");
    EXPECT_EQ(ScreenText(15, 1, 35), "     We got an error code of:    70");
}

TEST_F(ScoreFile, AccessFailureWhileListingIsNotRetried) {
    GameSession.SessionTotal = 25;
    EXPECT_THROW(HandleGameFailure(GameFailure{70, false, ""}), ProgramEnd);
    EXPECT_EQ(GameSession.ScoreRetries, 0);
    EXPECT_EQ(access(GameSession.ScoreFilePath.c_str(), F_OK), -1);  // nothing recorded
    EXPECT_EQ(ScreenText(8, 1, 29), "  Trouble writing SCORE file!");
    EXPECT_EQ(ScreenText(15, 1, 35), "     We got an error code of:    70");
}

TEST_F(ScoreFile, ReportLinesForEachCode) {
    struct Case {
        int Code;
        std::vector<std::string> Rows;  // from row 7
    } cases[] = {
        {53, {"  UNABLE to find the DATAFILE!!!!", "  CHECK the path in the CFG file!", "PROBLEM!!!!   Please notify the sysop"}},
        {62, {"  READ past end of file!!!!", "PROBLEM!!!!   Please notify the sysop"}},
        {57, {"PROBLEM!!!!   Please notify the sysop"}},
    };
    for (const Case& c : cases) {
        ClearTextScreen();
        EXPECT_THROW(HandleGameFailure(GameFailure{c.Code, false, ""}), ProgramEnd);
        for (std::size_t i = 0; i < c.Rows.size(); ++i)
            EXPECT_EQ(ScreenText(7 + static_cast<int>(i), 1, static_cast<int>(c.Rows[i].size())), c.Rows[i]) << c.Code;
        EXPECT_EQ(ScreenText(7 + static_cast<int>(c.Rows.size()), 1, 10), std::string(10, ' ')) << c.Code;
        EXPECT_EQ(ScreenText(15, 1, 35), "     We got an error code of:    " + std::to_string(c.Code)) << c.Code;
    }
}

}  // namespace
