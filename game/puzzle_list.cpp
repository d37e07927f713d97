#include "game/puzzle_list.h"

#include "door/failure_report.h"
#include "door/text_helpers.h"
#include "door/textfile.h"
#include "game/game_failure.h"
#include "game/puzzle_round.h"

PuzzleListRecord PuzzleList;

void ResetPuzzleList() { PuzzleList = PuzzleListRecord{}; }

const std::string& PuzzlePhrase(int n) { return PuzzleList.Phrases[n - 1]; }
const std::string& PuzzleHint(int n) { return PuzzleList.Hints[n - 1]; }

void LoadPuzzleFile(const std::string& path, bool upperCase) {
    PuzzleList.Phrases.fill("NO");
    PuzzleList.Hints.fill("NO");
    PuzzleList.PlayedList.fill(0);

    // Opened for reading only; other nodes may read it at the same time.
    TextFile file;
    if (!file.Open(path)) FailWithFileError("Puzzle file", path, file.Problem());

    int count = 0;
    std::string line;
    for (;;) {
        if (!file.ReadLine(line)) {
            // The end line is the only end of the list.
            FailWithCode(CodeReadPastEnd, "Puzzle file ( " + WholePath(path) + " ) ends before its END line");
        }
        std::string phrase = TrimRight(std::string_view(line).substr(0, PhraseWidth));
        std::string hint = line.size() > PhraseWidth
                               ? TrimRight(std::string_view(line).substr(PhraseWidth, HintWidth))
                               : std::string();
        if (upperCase) {
            phrase = UpperAscii(phrase);
            hint = UpperAscii(hint);
        }
        if (phrase.compare(0, 3, "END") == 0) break;
        if (!phrase.empty() && phrase[0] == '*') continue;
        // Puzzle lines past the 500th are read (the end line still counts)
        // but not kept.
        if (count == MaxPuzzles) continue;
        ++count;
        PuzzleList.Phrases[count - 1] = phrase;
        PuzzleList.Hints[count - 1] = hint;
    }
    file.Close();
    PuzzleList.PuzzleCount = count;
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
