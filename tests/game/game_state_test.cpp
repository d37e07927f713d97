// The game's one reset puts every piece of its state back to program start.
#include <gtest/gtest.h>

#include "game/game_session.h"
#include "game/letterfall.h"
#include "game/puzzle_list.h"
#include "game/puzzle_round.h"
#include "game/random_draw.h"

TEST(GameState, ResetPutsEveryModuleBackToProgramStart) {
    // The generator's first draws from its default seed, taken before any
    // change.
    ResetGameState();
    double first = RandomFraction();
    double second = RandomFraction();

    GameSession.PlayerName = "Somebody";
    GameSession.SessionTotal = 120;
    GameSession.ScoreRetries = 1;
    GameSession.Topics[2].FilePath = "topic3.txt";
    PuzzleList.PuzzleCount = 7;
    PuzzleList.Phrases[0] = "A PHRASE";
    PuzzleList.PlayedList[0] = 3;
    PuzzleRound.GameScore = 55;
    PuzzleRound.Finished = true;
    PuzzleRound.LetterUsed[4] = true;
    SeedRandom(12345);
    QueueRandomFractions({0.25, 0.75});

    ResetGameState();
    EXPECT_EQ(GameSession.PlayerName, "");
    EXPECT_EQ(GameSession.SessionTotal, 0);
    EXPECT_EQ(GameSession.ScoreRetries, 0);
    EXPECT_EQ(GameSession.Topics[2].FilePath, "");
    EXPECT_EQ(PuzzleList.PuzzleCount, 0);
    EXPECT_EQ(PuzzleList.Phrases[0], "");
    EXPECT_EQ(PuzzleList.PlayedList[0], 0);
    EXPECT_EQ(PuzzleRound.GameScore, 0);
    EXPECT_FALSE(PuzzleRound.Finished);
    EXPECT_FALSE(PuzzleRound.LetterUsed[4]);
    // Nothing queued is left, and the generator draws as from its default seed.
    EXPECT_EQ(RandomFraction(), first);
    EXPECT_EQ(RandomFraction(), second);
}
