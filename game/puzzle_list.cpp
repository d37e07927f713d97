#include "game/puzzle_list.h"

#include "gatewright/failure_report.h"
#include "session/text_helpers.h"
#include "door/textfile.h"
#include "game/game_failure.h"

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
    if (!file.Open(path)) FailWithFileError("Puzzle file", file.Problem());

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
