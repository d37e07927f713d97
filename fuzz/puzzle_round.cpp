// The puzzle round: the input's first line is the puzzle file's line (phrase
// in columns 1-50, hint in 51-65), the rest what the caller types during
// one game after another until the line hangs up.
#include "fuzz_door.h"
#include "game/puzzle_list.h"
#include "game/puzzle_round.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzFreshDoor();
    std::string_view input = FuzzText(data, size);
    std::size_t end = input.find('\n');
    if (end == std::string_view::npos) return 0;
    std::string file(input.substr(0, end));
    file += "\r\nEND\r\n";
    const std::string path = FuzzPutFile("topic.txt", file);
    if (!RunCatchingEnds([&] { LoadPuzzleFile(path, true); })) return 0;
    FakeCaller caller(input.substr(end + 1));
    caller.OpenLine();
    RunCatchingEnds([&] {
        for (std::size_t game = 0; game <= size; ++game) PlayPuzzle();
    });
    return 0;
}
