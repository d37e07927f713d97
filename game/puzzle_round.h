// One game of the word puzzle, from the draw of a phrase to the message that
// ends it.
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
};

extern PuzzleRoundRecord PuzzleRound;

// One flag per letter A to Z: guessed in this game (found or not).
extern std::array<bool, 26> LetterUsed;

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
