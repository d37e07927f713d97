// The sample configuration and its five puzzle files load as the game
// loads them, and hold what a sysop's first game needs.
#include <gtest/gtest.h>

#include "door/door_start.h"
#include "door/dooropen.h"
#include "game/game_lines.h"
#include "game/game_session.h"
#include "game/puzzle_list.h"
#include "local_game.h"

namespace {

using SampleData = LocalGameTest;

TEST_F(SampleData, FivePuzzleFilesOfLettersAndBlanks) {
    const std::string sample = std::string(LFALL_SOURCE_DIR) + "/sample/";
    ASSERT_TRUE(DoorStart.ConfigFile.Open(sample + "lfall.cfg"));
    std::string line;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(DoorStart.ConfigFile.ReadLine(line));
    ReadGameLines();
    EXPECT_EQ(GameSession.ScoreFilePath, "LFALL.SCR");
    for (const TopicEntry& topic : GameSession.Topics) {
        SCOPED_TRACE(topic.FilePath);
        EXPECT_FALSE(topic.DisplayName.empty());
        // Loaded as at start-up (case kept), where only "END" ends the list.
        LoadPuzzleFile(sample + topic.FilePath, false);
        EXPECT_GE(PuzzleList.PuzzleCount, 40);
        for (int n = 1; n <= PuzzleList.PuzzleCount; ++n) {
            const std::string& phrase = PuzzlePhrase(n);
            EXPECT_GE(phrase.size(), 2u) << n;
            EXPECT_EQ(phrase.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ "), std::string::npos) << phrase;
            EXPECT_FALSE(PuzzleHint(n).empty()) << phrase;
            EXPECT_LE(PuzzleHint(n).size(), 15u) << phrase;
        }
    }
}

}  // namespace
