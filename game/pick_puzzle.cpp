// The draw of the next puzzle, with its rule against repeats.
#include "game/puzzle_list.h"
#include "game/puzzle_round.h"
#include "game/random_draw.h"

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
        LetterUsed.fill(false);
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
