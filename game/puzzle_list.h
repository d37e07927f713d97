// The puzzles of the current topic (the draw of the next one starts a
// round: PickPuzzle, game/puzzle_round.h).
//
// A puzzle file is a text file of lines: a line whose phrase begins with
// "END" ends the list, a line beginning with "*" is a comment, any other line
// (an empty one too) is the next puzzle: columns 1-50 the phrase, 51-65 the
// hint, both with trailing blanks removed. Puzzles are numbered from 1 in
// file order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int MaxPuzzles = 500;
constexpr int PhraseWidth = 50;
constexpr int HintWidth = 15;

// The texts of the 500 puzzle slots. Only the slots up to the last one
// used take room (a topic has tens of puzzles, not 500): every other slot
// reads as the fill text.
class PuzzleTexts {
public:
    std::string& operator[](std::size_t slot) {
        if (slot >= kept_.size()) kept_.resize(slot + 1, fill_);
        return kept_[slot];
    }
    // Every slot holds `text`.
    void fill(const std::string& text) {
        kept_.clear();
        fill_ = text;
    }

private:
    std::vector<std::string> kept_;
    std::string fill_;
};

struct PuzzleListRecord {
    // Puzzle n (1 to 500) is at index n - 1; unfilled slots hold "NO".
    PuzzleTexts Phrases;
    PuzzleTexts Hints;
    int PuzzleCount = 0;
    // Puzzle numbers drawn since the last load, in drawing order; 0 marks
    // the first free slot and every slot after it.
    std::array<int16_t, MaxPuzzles> PlayedList{};
};

extern PuzzleListRecord PuzzleList;

// Back to the state at program start: no puzzles loaded.
void ResetPuzzleList();

// Fills PuzzleList from the file. With the upper-case flag, phrase and hint
// are upper-cased (a-z) before the end and comment tests, so "end" also ends
// the list. More than 500 puzzle lines: the first 500 are used.
void LoadPuzzleFile(const std::string& path, bool upperCase);


// Phrase and hint of puzzle n (1-based).
const std::string& PuzzlePhrase(int n);
const std::string& PuzzleHint(int n);
