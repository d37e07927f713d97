// One game of the word puzzle, from the draw of a phrase to the message that
// ends it, with the points spinner and the game's pseudo-random generator.
//
// At every command the game is in one of two states, as SpinNeeded says:
//
//   state           "="        consonant          "$"               2+ chars
//   Letter pending  refused    scored with the    vowel prompt,     solution
//   (false)                    spin; to Spin      75 points         attempt
//                              needed
//   Spin needed     spin; to   ignored, spin      refused           solution
//   (true)          Letter     prompt                               attempt
//                   pending
//
// "*" leaves unsolved; a right solution or the last hidden letter ends it
// solved.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class LetterResult { None, Found, NotFound };

struct PuzzleRoundRecord {
    std::string Phrase;      // the solution as stored, at most 50 characters
    std::string Letters;     // character i of Phrase
    std::string Shown;       // '#' hidden, ' ' for a blank, the letter once found
    std::string Board;       // Shown joined
    int16_t GameScore = 0;
    int16_t SpinValue = 0;
    int16_t Bonus = 0;
    bool SpinNeeded = true;
    bool FirstSpin = true;
    bool BuyingVowel = false;
    LetterResult LastResult = LetterResult::None;
    bool BankruptPending = false;
    bool WrongPending = false;
    bool Solved = false;
    bool Finished = false;
    bool Row11Used = false;
    bool Row12Used = false;
    bool Row21Used = false;
    std::string Command;     // the last answer, upper-cased, trailing blanks removed
    // One flag per letter A to Z: guessed in this game (found or not).
    std::array<bool, 26> LetterUsed{};
};

extern PuzzleRoundRecord PuzzleRound;

// Back to the state at program start: the round record and the generator
// (default seed, nothing queued).
void ResetPuzzleRound();

// The points spinner: 30 values, slot k (1 to 30) is SpinTable[k - 1].
// Slot 7 is bankrupt (0); slot 21 is worth 2 points, not 20.
constexpr int SpinSlots = 30;
constexpr std::array<int16_t, SpinSlots> SpinTable = {
    5,  10, 15, 20, 25, 30, 0,  35, 40, 45,   // slots 1-10
    30, 25, 30, 25, 70, 35, 10, 50, 40, 95,   // slots 11-20
    2,  100, 60, 10, 20, 30, 100, 30, 10, 70, // slots 21-30
};

// Draws the next puzzle number, never one drawn since the last load; when
// every puzzle has been drawn, the played list starts afresh. Clears the
// letter flags of the round.
int PickPuzzle();

// One game; adds the game score to SessionTotal when it is solved.
void PlayPuzzle();

// The operations of a game.
void BuildBoard(const std::string& phrase);
void SpinPoints();
void GuessLetter(char letter);
void BuyVowel(const std::string& entry);
void TrySolve(const std::string& attempt);
void MarkLetterUsed(char letter);

// Half the score, rounded to the nearest integer, a half to the even one.
int16_t HalfToEven(int16_t score);
