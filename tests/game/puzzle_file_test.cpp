// Loading puzzle files, the topic menu and the draw of the next puzzle.
#include <gtest/gtest.h>

#include "console/screen.h"
#include "console/sysop.h"
#include "game/game_failure.h"
#include "game/game_session.h"
#include "game/main_menu.h"
#include "game/puzzle_list.h"
#include "game/puzzle_round.h"
#include "game/random_draw.h"
#include "local_game.h"

namespace {

// The failure code a load raises, 0 when it loads.
int LoadCode(const std::string& path, bool upperCase) {
    try {
        LoadPuzzleFile(path, upperCase);
    } catch (const GameFailure& failure) {
        return failure.Code;
    }
    return 0;
}

std::string Line(const std::string& phrase, const std::string& hint) {
    std::string line = phrase;
    line.resize(50, ' ');
    return line + hint;
}

struct LoadCase {
    const char* Name;
    std::string Text;
    bool UpperCase;
    int Code;          // 0: loads
    int Count;
    int Puzzle;        // the puzzle looked at
    std::string Phrase;
    std::string Hint;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.Name; }

const LoadCase LoadCases[] = {
    {"EndFirstLineIsEmptyList", "END\r\n", false, 0, 0, 1, "NO", "NO"},
    {"CommentsDoNotCount", "* one\r\n* two\r\n*three\r\n" + Line("FIRST ONE", "Hint") + "\r\nEND\r\n", false, 0, 1, 1,
     "FIRST ONE", "Hint"},
    {"PhraseStartingWithEndEnds", "A B\r\nENDLESS SUMMER\r\nC D\r\nEND\r\n", false, 0, 1, 2, "NO", "NO"},
    {"LowerEndReadOnAtStartUp", "A B\r\nend\r\nC D\r\nEND\r\n", false, 0, 3, 2, "end", ""},
    {"LowerEndWithoutOtherEndIsReadPastEnd", "A B\r\nend\r\n", false, 62, 0, 0, "", ""},
    {"LowerEndEndsAfterTopicChange", "A B\r\nend\r\nC D\r\nEND\r\n", true, 0, 1, 1, "A B", ""},
    {"NoEndLineIsReadPastEnd", "A B\r\nC D\r\n", false, 62, 0, 0, "", ""},
    {"FiftyCharactersHaveNoHint", std::string(50, 'X') + "\r\nEND\r\n", false, 0, 1, 1, std::string(50, 'X'), ""},
    {"PastColumn65IsCut", Line("LONG", "ABCDEFGHIJKLMNOPQRST") + "\r\nEND\r\n", false, 0, 1, 1, "LONG",
     "ABCDEFGHIJKLMNO"},
    {"TrailingBlanksGoLeadingStay", Line("  TWO LEADING   ", "Hint   ") + "   \r\nEND\r\n", false, 0, 1, 1,
     "  TWO LEADING", "Hint"},
    {"BlankLineIsAnEmptyPuzzle", "A B\r\n\r\nC D\r\nEND\r\n", false, 0, 3, 2, "", ""},
    {"HintKeepsItsCaseAtStartUp", Line("the cat", "Pets") + "\r\nEND\r\n", false, 0, 1, 1, "the cat", "Pets"},
    {"TopicChangeUpperCasesBoth", Line("the cat", "Pets") + "\r\nEND\r\n", true, 0, 1, 1, "THE CAT", "PETS"},
    {"BareLineFeedsRead", "A B\nC D\nEND\n", false, 0, 2, 2, "C D", ""},
};

class PuzzleFileLoad : public LocalGameTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(PuzzleFileLoad, FillsTheList) {
    const LoadCase& c = GetParam();
    std::string path = dir_ + "/puzzles.txt";
    WriteFile(path, c.Text);
    ASSERT_EQ(LoadCode(path, c.UpperCase), c.Code);
    if (c.Code != 0) return;
    EXPECT_EQ(PuzzleList.PuzzleCount, c.Count);
    EXPECT_EQ(PuzzlePhrase(c.Puzzle), c.Phrase);
    EXPECT_EQ(PuzzleHint(c.Puzzle), c.Hint);
    EXPECT_EQ(PuzzlePhrase(MaxPuzzles), "NO");  // slots the file did not fill
}

INSTANTIATE_TEST_SUITE_P(Files, PuzzleFileLoad, ::testing::ValuesIn(LoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.Name; });

using PuzzleFiles = LocalGameTest;

TEST_F(PuzzleFiles, MissingFileOrDirectoryFails) {
    EXPECT_EQ(LoadCode(dir_ + "/none.txt", false), 53);
    EXPECT_EQ(LoadCode(dir_, false), 75);
}

TEST_F(PuzzleFiles, FirstFiveHundredPuzzlesKept) {
    std::string text;
    for (int n = 1; n <= 503; ++n) text += "PUZZLE " + std::to_string(n) + "\r\n";
    WriteFile(dir_ + "/many.txt", text + "END\r\n");
    ASSERT_EQ(LoadCode(dir_ + "/many.txt", false), 0);
    EXPECT_EQ(PuzzleList.PuzzleCount, 500);
    EXPECT_EQ(PuzzlePhrase(500), "PUZZLE 500");
    // The end line is still needed past the 500th puzzle.
    WriteFile(dir_ + "/many.txt", text);
    EXPECT_EQ(LoadCode(dir_ + "/many.txt", false), 62);
}

TEST_F(PuzzleFiles, LoadEmptiesThePlayedList) {
    LoadTopic({{"A B", ""}, {"C D", ""}});
    PuzzleList.PlayedList[0] = 2;
    LoadPuzzleFile(GameSession.Topics[0].FilePath, true);
    EXPECT_EQ(PuzzleList.PlayedList[0], 0);
}

TEST_F(PuzzleFiles, PickNeverRepeatsUntilAllDrawn) {
    LoadTopic({{"A", ""}, {"B", ""}, {"C", ""}});
    PuzzleRound.LetterUsed.fill(true);
    // Puzzle 1, then 1 again (drawn anew) and 3, then 2; all three drawn:
    // the list starts afresh and 3 may come again.
    QueueRandomFractions({PuzzleOf(1, 3), PuzzleOf(1, 3), PuzzleOf(3, 3), PuzzleOf(2, 3), PuzzleOf(3, 3)});
    EXPECT_EQ(PickPuzzle(), 1);
    EXPECT_FALSE(PuzzleRound.LetterUsed[0]);
    EXPECT_EQ(PickPuzzle(), 3);
    EXPECT_EQ(PickPuzzle(), 2);
    EXPECT_EQ(PickPuzzle(), 3);
    EXPECT_EQ(PuzzleList.PlayedList[0], 3);
    EXPECT_EQ(PuzzleList.PlayedList[1], 0);
}

TEST_F(PuzzleFiles, EmptyListPlaysPuzzleOneEveryTime) {
    LoadTopic({});
    EXPECT_EQ(PuzzleList.PuzzleCount, 0);
    EXPECT_EQ(PickPuzzle(), 1);
    EXPECT_EQ(PickPuzzle(), 1);
    EXPECT_EQ(PuzzlePhrase(1), "NO");
}

TEST_F(PuzzleFiles, TopicMenuRefusesBadChoicesAndKeepsListOn99) {
    LoadTopic({{"A B", "one"}, {"C D", "two"}});
    PuzzleList.PlayedList[0] = 2;
    QueueLocalKeys("6\r1.\r100\r99\r");
    ChooseTopic();
    EXPECT_FALSE(LocalKeyPending());
    EXPECT_EQ(PuzzleList.PlayedList[0], 2);
    EXPECT_EQ(PuzzleHint(1), "one");  // not reloaded
    EXPECT_EQ(ScreenText(6, 20, 28), "Topic categories available: ");
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(ScreenText(8 + k, 10, 16), std::to_string(k) + "   Topic Name " + std::to_string(k));
    EXPECT_EQ(ScreenText(17, 10, 37), "99    No Change - return back to menu");
    // Each refused answer was blanked: nothing of "100" is left after "99".
    EXPECT_EQ(ScreenText(21, 1, 30), " Enter choice (1-5): 99       ");
}

TEST_F(PuzzleFiles, TopicChoiceReloadsAndUpperCasesHints) {
    LoadTopic({{"A B", "one"}, {"C D", "two"}});
    PuzzleList.PlayedList[0] = 1;
    QueueLocalKeys("1\r");
    ChooseTopic();
    EXPECT_EQ(PuzzleList.PlayedList[0], 0);
    EXPECT_EQ(PuzzleHint(2), "TWO");
    QueueLocalKeys("3\r");
    ChooseTopic();
    EXPECT_EQ(PuzzlePhrase(1), "TOPIC 3");
    EXPECT_EQ(PuzzleHint(1), "FILLER");
}

}  // namespace
