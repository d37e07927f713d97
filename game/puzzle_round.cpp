// The puzzle round: the board, the spinner, letters, vowels, solutions and
// both ends of a game.
#include "game/puzzle_round.h"


#include "session/number_text.h"
#include "gatewright/session.h"
#include "session/text_helpers.h"
#include "game/game_session.h"
#include "game/puzzle_list.h"
#include "game/random_draw.h"
#include "term/codes.h"
#include "term/input.h"
#include "gatewright/output.h"

PuzzleRoundRecord PuzzleRound;

namespace {

PuzzleRoundRecord& R = PuzzleRound;

constexpr int MessageColumn = 10;

// A message on row R: at column 10, with one line end.
void ShowMessage(int row, const std::string& text, int colour) {
    int column = MessageColumn;
    CursorTo(row, column);
    ShowColor(text, 0, 1, colour);
}

bool IsVowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

void JoinBoard() { R.Board = R.Shown; }

void ReadCommand(const char* prompt, int maxLength) {
    AskInput(prompt, 0, maxLength, 12);
    R.Command = TrimRight(UpperCp437(DoorSession.InputText));
}

void ShowBoardScreen(const std::string& hint) {
    ShowBanner();
    CursorTo(5, 15);
    ShowColor("Topic: " + hint, 0, 1, 9);
    CursorTo(5, 60);
    ShowColor("ABCDEFGHIJKLM", 0, 1, 2);
    CursorTo(6, 60);
    ShowColor("NOPQRSTUVWXYZ", 0, 1, 2);
}

void ShowBoardParts() {
    CursorTo(7, 1);
    ShowColor("Here is the Puzzle!", 0, 1, 4);
    CursorTo(8, 4);
    ShowColor(R.Board, 0, 1, 12);
    CursorTo(10, 63);
    ShowColor("SPIN Points:", 0, 1, 14);
    R.SpinValue = 0;
    CursorTo(11, 66);
    ShowColor(NumberText(R.SpinValue), 0, 1, 15);
    CursorTo(14, 5);
    ShowColor("'$'  75 pts to Buy a vowel", 0, 1, 14);
    CursorTo(15, 5);
    ShowColor("'='  SPIN", 0, 1, 14);
    CursorTo(15, 50);
    ShowColor("        Game score: " + NumberText(R.GameScore), 0, 1, 11);
    CursorTo(16, 5);
    ShowColor("'*'  EXIT to Main Menu", 0, 1, 14);
    CursorTo(17, 5);
    ShowColor("A-Z  Guess Letter", 0, 1, 14);
    CursorTo(18, 4);
    ShowColor("Enter Solution to Puzzle", 0, 1, 14);
}

// Blanks the message rows that hold a message, and forgets them.
void BlankMessageRows() {
    if (R.Row11Used) {
        CursorTo(11, 1);
        ShowColor(std::string(58, ' '), 0, 0, 8);
        R.Row11Used = false;
    }
    if (R.Row12Used) {
        CursorTo(12, 1);
        ShowColor(std::string(60, ' '), 0, 0, 8);
        R.Row12Used = false;
    }
    if (R.Row21Used) {
        CursorTo(21, 1);
        ShowColor(std::string(58, ' '), 0, 0, 8);
        R.Row21Used = false;
    }
}

// One pass of the command loop, its steps in order.
void CommandPass() {
    CursorTo(11, 66);
    ShowColor(NumberText(R.SpinValue) + "   ", 0, 1, 15);
    CursorTo(20, 12);
    ShowColor(std::string(50, ' '), 0, 1, 4);
    CursorTo(20, 3);
    ReadCommand("Command: ", 50);

    BlankMessageRows();

    const std::string& c = R.Command;
    if (c == "=") SpinPoints();
    if (c.empty()) return;
    if (c == "*") {
        R.Finished = true;
        return;
    }
    if (c.size() == 1 && c != "$" && !R.SpinNeeded && c[0] >= 'A' && c[0] <= 'Z') GuessLetter(c[0]);
    if (c == "$" && R.SpinNeeded) {
        ShowMessage(12, "Try spinning before buying a vowel", 4);
        R.Row12Used = true;
    } else if (c == "$") {
        CursorTo(20, 3);
        ReadCommand("Enter Vowel:  ", 1);
        BuyVowel(R.Command);
        CursorTo(20, 3);
        ShowColor(std::string(19, ' '), 0, 0, 8);
    }
    if (R.Finished) return;
    if (R.SpinNeeded) {
        ShowMessage(11, "Ready for your spin....ENTER = ", 9);
        R.Row11Used = true;
    }
    if (R.LastResult == LetterResult::Found) {
        ShowMessage(21, "Good guess... you got a letter", 13);
        R.Row21Used = true;
        R.LastResult = LetterResult::None;
    }
    if (R.LastResult == LetterResult::NotFound) {
        ShowMessage(21, "Try again....letter not found ", 15);
        R.Row21Used = true;
        R.LastResult = LetterResult::None;
    }
    if (R.Command.size() > 1) TrySolve(R.Command);
    if (R.BankruptPending) {
        ShowMessage(12, "Oops I guess you are bankrupt from that spin!", 4);
        R.Row12Used = true;
        R.BankruptPending = false;
    }
    if (R.WrongPending) {
        ShowMessage(12, "Oops Your guess was wrong, score is cut by half!", 4);
        R.Row12Used = true;
        R.WrongPending = false;
    }
    CursorTo(15, 50);
    ShowColor("        Game score: " + NumberText(R.GameScore) + "    ", 0, 1, 3);
    CursorTo(8, 4);
    ShowColor(R.Board, 0, 1, 12);
}

void EndSolvedGame() {
    CursorTo(11, 10);
    ShowColor(std::string(46, ' '), 0, 1, 8);
    R.GameScore = SaturatedSum(R.GameScore, R.Bonus);
    ShowMessage(12, "  Good Game!  You got it!       ", 10);
    CursorTo(15, 50);
    ShowColor("Score:   This game: " + NumberText(R.GameScore) + "     ", 0, 1, 3);
    GameSession.SessionTotal = SaturatedSum(GameSession.SessionTotal, R.GameScore);
    if (R.Bonus > 0) {
        ShowMessage(21, " Your bonus for guessing early is: 25 pts per #: Total = " + NumberText(R.Bonus), 10);
        R.Bonus = 0;
    }
    CursorTo(22, 3);
    AskInput("                   Hit Enter to continue: ", 0, 3, 12);
}

void EndUnsolvedGame() {
    ShowMessage(21, "I'm afraid you didn't solve the puzzle", 10);
    CursorTo(22, 3);
    AskInput(" The score was not added to the total.   Hit ENTER to continue: ", 0, 3, 12);
}

}  // namespace

void ResetPuzzleRound() {
    PuzzleRound = PuzzleRoundRecord{};
    ResetRandomDraw();
}

int16_t HalfToEven(int16_t score) {
    int half = score / 2;
    int rest = score % 2;  // -1, 0 or 1
    if (rest != 0 && half % 2 != 0) half += rest;
    return static_cast<int16_t>(half);
}

void BuildBoard(const std::string& phrase) {
    R.Phrase = phrase;
    R.Letters = phrase;
    R.Shown.assign(phrase.size(), '#');
    for (std::size_t i = 0; i < phrase.size(); ++i)
        if (phrase[i] == ' ') R.Shown[i] = ' ';
    JoinBoard();
}

void SpinPoints() {
    if (!R.SpinNeeded) {
        ShowMessage(12, "Choose a letter or solve the puzzle", 5);
        R.Row12Used = true;
        return;
    }
    R.SpinValue = 0;
    R.SpinNeeded = false;
    R.BankruptPending = false;
    do {
        int slot = static_cast<int>(RandomFraction() * SpinSlots) + 1;
        R.SpinValue = SpinTable[slot - 1];
    } while (R.FirstSpin && R.SpinValue == 0);  // the opening spin is never bankrupt
    R.FirstSpin = false;
    if (R.SpinValue == 0) {
        // Bankrupt: the worthless spin has to be used before the next one.
        R.GameScore = 0;
        R.BankruptPending = true;
    }
}

void MarkLetterUsed(char letter) {
    int k = letter - 'A' + 1;
    R.LetterUsed[k - 1] = true;
    if (k <= 13)
        CursorTo(5, 59 + k);
    else
        CursorTo(6, 46 + k);
    ShowColor(" ", 0, 0, 8);
}

void GuessLetter(char letter) {
    if (!R.BuyingVowel && IsVowel(letter)) {
        ShowMessage(12, "Need to buy a vowel with the $ command ", 9);
        R.Row12Used = true;
        return;
    }
    if (R.LetterUsed[letter - 'A']) {
        ShowMessage(12, "Cannot use the same letter twice ", 9);
        R.Row12Used = true;
        return;
    }
    R.LastResult = LetterResult::NotFound;
    R.SpinNeeded = true;
    int count = 0;
    for (std::size_t i = 0; i < R.Letters.size(); ++i) {
        if (UpperCp437(R.Letters[i]) == letter) {
            R.Shown[i] = letter;
            ++count;
        }
    }
    if (count > 0) {
        // A bought vowel earns nothing for its occurrences.
        if (!R.BuyingVowel) R.GameScore = SaturatedSum(R.GameScore, static_cast<long long>(R.SpinValue) * count);
        R.LastResult = LetterResult::Found;
    }
    MarkLetterUsed(letter);
    JoinBoard();
    bool all = true;
    for (std::size_t i = 0; i < R.Letters.size(); ++i)
        if (UpperCp437(R.Shown[i]) != UpperCp437(R.Letters[i])) all = false;
    if (all) {
        // The last letter ends the game at once, without a bonus.
        R.LastResult = LetterResult::None;
        R.Solved = true;
        R.Finished = true;
    }
}

void BuyVowel(const std::string& entry) {
    R.BuyingVowel = !entry.empty() && IsVowel(entry[0]);
    if (R.GameScore < 75) {
        ShowMessage(12, "You need 75 POINTS to buy a vowel ", 9);
        R.Row12Used = true;
        R.BuyingVowel = false;
    }
    if (R.BuyingVowel) {
        // The 75 points go whatever the guess gave.
        GuessLetter(entry[0]);
        R.GameScore = SaturatedSum(R.GameScore, -75);
    }
    R.BuyingVowel = false;
}

void TrySolve(const std::string& attempt) {
    R.WrongPending = false;
    if (UpperCp437(TrimRight(attempt)) == UpperCp437(R.Phrase)) {
        R.Solved = true;
        R.Finished = true;
    } else {
        R.GameScore = HalfToEven(R.GameScore);
        R.WrongPending = true;
    }
    if (R.Solved) {
        int hidden = 0;
        for (char c : R.Shown)
            if (c == '#') ++hidden;
        R.Bonus = SaturatedSum<int16_t>(0, 25LL * hidden);
    }
}

namespace {

int PlayedCount() {
    int n = 0;
    while (n < MaxPuzzles && PuzzleList.PlayedList[n] != 0) ++n;
    return n;
}

}  // namespace

int PickPuzzle() {
    // Every puzzle drawn since the load (an empty list counts as one
    // puzzle): start the played list afresh, otherwise no candidate is left.
    int drawable = PuzzleList.PuzzleCount > 0 ? PuzzleList.PuzzleCount : 1;
    if (PlayedCount() >= drawable) PuzzleList.PlayedList.fill(0);

    int candidate = 0;
    for (;;) {
        PuzzleRound.LetterUsed.fill(false);
        candidate = static_cast<int>(RandomFraction() * PuzzleList.PuzzleCount) + 1;
        bool played = false;
        for (int slot = 0; slot < MaxPuzzles && PuzzleList.PlayedList[slot] != 0; ++slot) {
            if (PuzzleList.PlayedList[slot] == candidate) {
                played = true;
                break;
            }
        }
        if (!played) break;
    }
    int slot = PlayedCount();
    if (slot < MaxPuzzles) PuzzleList.PlayedList[slot] = static_cast<int16_t>(candidate);
    return candidate;
}

void PlayPuzzle() {
    R.Solved = false;
    R.GameScore = 0;
    int n = PickPuzzle();
    ShowBoardScreen(PuzzleHint(n));
    BuildBoard(PuzzlePhrase(n));
    ShowBoardParts();
    R.SpinNeeded = true;
    R.Row11Used = R.Row12Used = R.Row21Used = false;
    R.FirstSpin = true;
    SpinPoints();
    R.SpinNeeded = false;
    R.BuyingVowel = false;
    R.Finished = false;
    while (!R.Finished) CommandPass();
    if (R.Solved)
        EndSolvedGame();
    else
        EndUnsolvedGame();
}
