// Whole sessions of lfall: a caller on a pseudo-terminal, what the caller's
// terminal shows (libvterm), and LFALL.SCR afterwards.
#include <gtest/gtest.h>

#include <string>

#include "game/score_record.h"
#include "harness/game_fixture.h"

namespace {

constexpr int Wait = 15000;

// The number shown at a place, as the game writes it (leading blank).
int NumberAt(VtScreen& screen, int row, int column, int length) {
    return std::stoi(Cells(screen, row, column, length));
}

void ExpectColour(VtScreen& screen, int row, int column, const std::string& text, int colour) {
    EXPECT_EQ(Cells(screen, row, column, static_cast<int>(text.size())), text) << "row " << row;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        EXPECT_EQ(screen.Foreground(row, column + static_cast<int>(i)), colour) << "row " << row << " column " << column + i;
    }
}

std::string EmptySlot() { return RecordBytes('Y', "", EmptySlotDate, 0); }

TEST(GameSession, ScriptedGameSolvedAndRecorded) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    DoorProcess door(GameSessionOptions(dir));
    VtScreen& s = door.CallerScreen();

    // The title box: 20 lines of 57 characters in cyan.
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << s.Text();
    const std::string edge = "   ******************************************************";
    int top = RowStartingWith(s, edge);
    ASSERT_GT(top, 0) << s.Text();
    EXPECT_EQ(Cells(s, top + 19, 1, 57), edge);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(s.Row(top + i)[3], '*') << i;
        EXPECT_EQ(s.Row(top + i)[56], '*') << i;
        EXPECT_EQ(s.Foreground(top + i, 4), 3);
    }
    EXPECT_EQ(Cells(s, top + 3, 1, 57), "   *   A LETTERFALL   Ver 1.1                           *");
    EXPECT_EQ(Cells(s, top + 10, 1, 57), "   * maximum score.                                     *");
    ExpectColour(s, 22, 15, "Hit ENTER to Continue", 14);

    // The main menu with the session total.
    Answer(door, "\r", " Command: V,P,C,Q:  ");
    ExpectColour(s, 1, 2, "        A Letterfall Lite BBS Game  Version 1.1", 10);
    ExpectColour(s, 7, 1, "               V = View HIGH Score file", 13);
    ExpectColour(s, 8, 1, "               P = Play Letterfall Lite!", 10);
    ExpectColour(s, 9, 1, "               C = Choose another puzzle topic category", 9);
    ExpectColour(s, 10, 1, "               Q = Return back to the BBS", 12);
    ExpectColour(s, 15, 20, "TOTAL Score this session is:  0 ", 10);
    ExpectColour(s, 21, 1, " Command: V,P,C,Q:", 14);

    // The board.
    Answer(door, "P\r", "Command: ");
    ExpectColour(s, 5, 15, "Topic: Pets ", 9);
    ExpectColour(s, 5, 60, "ABCDEFGHIJKLM", 2);
    ExpectColour(s, 6, 60, "NOPQRSTUVWXYZ", 2);
    ExpectColour(s, 7, 1, "Here is the Puzzle!", 4);
    ExpectColour(s, 8, 4, "### ### ", 12);
    ExpectColour(s, 10, 63, "SPIN Points:", 14);
    ExpectColour(s, 14, 5, "'$'  75 pts to Buy a vowel", 14);
    ExpectColour(s, 15, 5, "'='  SPIN", 14);
    ExpectColour(s, 15, 50, "        Game score:  0 ", 11);
    ExpectColour(s, 16, 5, "'*'  EXIT to Main Menu", 14);
    ExpectColour(s, 17, 5, "A-Z  Guess Letter", 14);
    ExpectColour(s, 18, 4, "Enter Solution to Puzzle", 14);
    ExpectColour(s, 20, 3, "Command: ", 12);
    int spin = NumberAt(s, 11, 66, 4);
    EXPECT_GT(spin, 0);  // the opening spin is never bankrupt
    EXPECT_EQ(s.Foreground(11, 67), 15);

    // H: found once, paid with the spin, blanked on the alphabet row.
    Answer(door, "H\r", "Command: ");
    ExpectColour(s, 8, 4, "#H# ### ", 12);
    ExpectColour(s, 21, 10, "Good guess... you got a letter", 13);
    ExpectColour(s, 11, 10, "Ready for your spin....ENTER = ", 9);
    EXPECT_EQ(Cells(s, 5, 60, 13), "ABCDEFG IJKLM");
    EXPECT_EQ(NumberAt(s, 15, 70, 6), spin);
    EXPECT_EQ(s.Foreground(15, 70), 3);

    // A spin, then C.
    Answer(door, "=\r", "Command: ");
    int second = NumberAt(s, 11, 66, 4);
    int score = spin;
    if (second == 0) {
        ExpectColour(s, 12, 10, "Oops I guess you are bankrupt from that spin!", 4);
        score = 0;
    }
    Answer(door, "C\r", "Command: ");
    score += second;
    ExpectColour(s, 8, 4, "#H# C## ", 12);
    EXPECT_EQ(NumberAt(s, 15, 70, 6), score);

    // Another spin and a letter that is not there: paid nothing.
    Answer(door, "=\r", "Command: ");
    if (NumberAt(s, 11, 66, 4) == 0) score = 0;
    Answer(door, "Z\r", "Command: ");
    ExpectColour(s, 21, 10, "Try again....letter not found ", 15);
    EXPECT_EQ(NumberAt(s, 15, 70, 6), score);
    EXPECT_EQ(Cells(s, 6, 60, 13), "NOPQRSTUVWXY ");

    // The solution typed in lower case: four characters still hidden.
    Answer(door, "the cat\r", "Hit Enter to continue: ");
    score += 100;
    ExpectColour(s, 12, 10, "  Good Game!  You got it!", 10);
    ExpectColour(s, 15, 50, "Score:   This game: " + std::to_string(score).insert(0, " ") + "     ", 3);
    ExpectColour(s, 21, 10, " Your bonus for guessing early is: 25 pts per #: Total =  100", 10);

    Answer(door, "\r", " Command: V,P,C,Q:  ");
    ExpectColour(s, 15, 20, "TOTAL Score this session is:  " + std::to_string(score) + " ", 10);

    // Q: recorded, then the list.
    Answer(door, "Q\r", "Hit ENTER to continue ");
    ExpectColour(s, 4, 2, "NAME                          DATE      SCORE", 2);
    ExpectColour(s, 5, 1, "Ada Lovelace                  240305     " + std::to_string(score) + " ", 14);
    EXPECT_EQ(s.Row(6), std::string(80, ' '));
    ExpectColour(s, 22, 20, "Hit ENTER to continue", 4);

    Answer(door, "\r", "  Thank you for using this door....come again!!!");
    EXPECT_EQ(door.WaitExit(Wait), 0);
    ExpectColour(s, 8, 1, "  Thank you for using this door....come again!!!", 6);

    std::string expected = RecordBytes('Y', "Ada Lovelace", FakeToday, score);
    for (int n = 2; n <= ScoreTableRecords; ++n) expected += EmptySlot();
    EXPECT_EQ(ReadFile(dir.Path + "/LFALL.SCR"), expected);
}

}  // namespace
