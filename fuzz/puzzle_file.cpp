// A topic's puzzle file: loaded as it stands and upper-cased, then every
// puzzle drawn once and its board built.
#include "fuzz_door.h"
#include "game/puzzle_list.h"
#include "game/puzzle_round.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzFreshDoor();
    const std::string path = FuzzPutFile("topic.txt", FuzzText(data, size));
    for (bool upperCase : {false, true}) {
        if (!RunCatchingEnds([&] { LoadPuzzleFile(path, upperCase); })) continue;
        for (int draw = 0; draw < PuzzleList.PuzzleCount; ++draw) {
            int n = PickPuzzle();
            BuildBoard(PuzzlePhrase(n));
            (void)PuzzleHint(n);
        }
    }
    return 0;
}
