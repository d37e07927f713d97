// The scoring rules of a game, played through the round's command loop with
// scripted keys and spins.
#include <gtest/gtest.h>

#include "console/screen.h"
#include "console/sysop.h"
#include "game/game_session.h"
#include "game/puzzle_list.h"
#include "game/puzzle_round.h"
#include "game/random_draw.h"
#include "local_game.h"

namespace {

// Spinner slots by value.
constexpr int Spin5 = 1, Spin25 = 5, Bankrupt = 7, Spin35 = 8, Spin2 = 21, Spin100 = 22;

struct RoundCase {
    const char* Name;
    const char* Phrase;
    std::vector<int> SpinSlots;  // the opening spin first, then one per "="
    const char* Keys;            // every answer, the end-of-game prompt included
    int GameScore;               // at the end, the bonus included
    bool Solved;
    int SessionTotal;
    const char* Board;           // the board as the game knows it at the end
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.Name; }

const RoundCase Cases[] = {
    {"ConsonantPaysSpinTimesCount", "BIB BUS", {Spin35}, "B\r*\r\r", 105, false, 0, "B#B B##"},
    // A bankrupt opening draw is drawn again: the 35 is what B earns.
    {"OpeningSpinNeverBankrupt", "BIB BUS", {Bankrupt, Bankrupt, Spin35}, "B\r*\r\r", 105, false, 0, "B#B B##"},
    {"VowelBoughtAtExactly75", "TTT AB", {Spin25, Spin5}, "T\r=\r$\rA\r*\r\r", 0, false, 0, "TTT A#"},
    {"VowelRefusedAt74SpinKept", "TT SS XY", {Spin35, Spin2, Spin5}, "T\r=\rS\r=\r$\rE\r*\r\r", 74, false, 0,
     "TT SS ##"},
    {"VowelNotFoundStillCosts75", "TTT B", {Spin25, Spin5}, "T\r=\r$\rE\r*\r\r", 0, false, 0, "TTT #"},
    {"VowelUsedBeforeStillCosts75", "TTT SSS B", {Spin25, Spin25, Spin5, Spin5},
     "T\r=\rS\r=\r$\rA\r=\r$\rA\r*\r\r", 0, false, 0, "TTT SSS #"},
    {"WrongSolutionAt5Leaves2", "T BB", {Spin5}, "T\rWRONG\r*\r\r", 2, false, 0, "T ##"},
    {"WrongSolutionAt7Leaves4", "T B XX", {Spin5, Spin2}, "T\r=\rB\rNOPE\r*\r\r", 4, false, 0, "T B ##"},
    {"WrongSolutionAt0Leaves0", "T B", {Spin5}, "NOPE\r*\r\r", 0, false, 0, "# #"},
    // After bankrupt "=" is refused (the queued 100 is not drawn) and the
    // consonant earns nothing.
    {"BankruptThenConsonantWorthNothing", "TT BB Q", {Spin25, Bankrupt, Spin100}, "T\r=\r=\rB\r*\r\r", 0, false, 0,
     "TT BB #"},
    {"SolvedAfterHAndCEarnsBonus100", "THE CAT", {Spin5, Spin5}, "H\r=\rC\rTHE CAT\r\r", 110, true, 110,
     "#H# C##"},
    {"LowerCaseAndTrailingBlanksAccepted", "THE CAT", {Spin5}, "the cat  \r\r", 150, true, 150, "### ###"},
    {"TwoBlanksForOneIsWrong", "THE CAT", {Spin5}, "THE  CAT\r*\r\r", 0, false, 0, "### ###"},
    // The comma stays hidden: all letters found does not end the game, and
    // it counts for the bonus when the phrase is typed.
    {"PunctuationOnlySolvableByTyping", "BY, MY", {Spin5, Spin5, Spin5}, "B\r=\rY\r=\rM\rBY, MY\r\r", 45, true, 45,
     "BY# MY"},
    {"LastLetterEndsGameWithoutBonus", "TT", {Spin5}, "T\r\r", 10, true, 10, "TT"},
    {"StarAddsNothing", "TT B", {Spin5}, "T\r*\r\r", 10, false, 0, "TT #"},
    {"ConsonantWithoutSpinIgnored", "TT B", {Spin5}, "T\rB\r*\r\r", 10, false, 0, "TT #"},
    {"VowelAsCommandKeepsSpin", "TE", {Spin5}, "E\rT\r*\r\r", 5, false, 0, "T#"},
    {"DollarWithoutSpinRefused", "TT B", {Spin25}, "T\r$\r*\r\r", 50, false, 0, "TT #"},
};

class RoundRules : public LocalGameTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(RoundRules, PlayedThroughTheCommandLoop) {
    const RoundCase& c = GetParam();
    LoadTopic({{c.Phrase, "Hint"}});
    std::vector<double> draws = {PuzzleOf(1, 1)};
    for (int slot : c.SpinSlots) draws.push_back(SpinSlot(slot));
    QueueRandomFractions(draws);
    GameSession.SessionTotal = 0;
    QueueLocalKeys(c.Keys);

    PlayPuzzle();

    EXPECT_EQ(PuzzleRound.GameScore, c.GameScore);
    EXPECT_EQ(PuzzleRound.Solved, c.Solved);
    EXPECT_EQ(GameSession.SessionTotal, c.SessionTotal);
    EXPECT_EQ(PuzzleRound.Board, c.Board);
    EXPECT_FALSE(LocalKeyPending()) << "keys left over";
}

INSTANTIATE_TEST_SUITE_P(Scoring, RoundRules, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<RoundCase>& info) { return info.param.Name; });

using RoundScreen = LocalGameTest;

TEST_F(RoundScreen, LastLetterLeavesBoardRowHiddenAndNoBonusLine) {
    LoadTopic({{"TT", "Hint"}});
    QueueRandomFractions({PuzzleOf(1, 1), SpinSlot(Spin5)});
    QueueLocalKeys("T\r\r");
    PlayPuzzle();
    EXPECT_EQ(ScreenText(8, 4, 3), "## ");
    EXPECT_EQ(ScreenText(12, 10, 25), "  Good Game!  You got it!");
    EXPECT_EQ(ScreenText(15, 50, 25), "Score:   This game:  10  ");
    EXPECT_EQ(ScreenRowText(21).find("bonus"), std::string::npos) << ScreenRowText(21);
}

TEST_F(RoundScreen, SolvedByTypingShowsBonusLine) {
    LoadTopic({{"THE CAT", "Pets"}});
    QueueRandomFractions({PuzzleOf(1, 1), SpinSlot(Spin5), SpinSlot(Spin5)});
    QueueLocalKeys("H\r=\rC\rTHE CAT\r\r");
    PlayPuzzle();
    EXPECT_EQ(ScreenText(21, 10, 61), " Your bonus for guessing early is: 25 pts per #: Total =  100");
    EXPECT_EQ(ScreenText(15, 50, 26), "Score:   This game:  110  ");
}

TEST_F(RoundScreen, UsedLettersBlankedOnTheAlphabetRows) {
    LoadTopic({{"AN OX", "Hint"}});
    QueueRandomFractions({PuzzleOf(1, 1), SpinSlot(Spin100), SpinSlot(Spin5)});
    // N (row 6) found for 100, M (row 5) not found, then the vowel A bought.
    QueueLocalKeys("N\r=\rM\r=\r$\rA\r*\r\r");
    PlayPuzzle();
    EXPECT_EQ(ScreenText(5, 60, 13), " BCDEFGHIJKL ");
    EXPECT_EQ(ScreenText(6, 60, 13), " OPQRSTUVWXYZ");
    EXPECT_TRUE(PuzzleRound.LetterUsed['N' - 'A'] && PuzzleRound.LetterUsed['M' - 'A'] && PuzzleRound.LetterUsed['A' - 'A']);
    EXPECT_EQ(PuzzleRound.GameScore, 25);
}

TEST(RoundArithmetic, HalvingRoundsHalfToEven) {
    const std::pair<int16_t, int16_t> cases[] = {{0, 0}, {1, 0}, {3, 2}, {5, 2}, {7, 4}, {8, 4}, {9, 4},
                                                 {11, 6}, {32767, 16384}, {-3, -2}, {-5, -2}};
    for (auto [score, half] : cases) EXPECT_EQ(HalfToEven(score), half) << score;
}

TEST_F(RoundScreen, SessionTotalStopsAtTheTopOfItsRange) {
    LoadTopic({{"THE CAT", "Pets"}});
    QueueRandomFractions({PuzzleOf(1, 1), SpinSlot(Spin5)});
    GameSession.SessionTotal = 32700;
    QueueLocalKeys("THE CAT\r\r");
    PlayPuzzle();
    EXPECT_EQ(PuzzleRound.GameScore, 150);
    EXPECT_EQ(GameSession.SessionTotal, 32767);
}

}  // namespace
