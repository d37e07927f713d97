// topwipe: empties the game's high-score file LFALL.SCR in the current
// directory, or prepares it before the game is first used. Writes 16 empty
// records ("N", "NO ONE", "000000", score 0); an existing file is not
// shortened, so bytes after the sixteenth record stay. Takes no arguments:
// with any argument it prints its usage and leaves the file alone.
#include <fcntl.h>
#include <sys/file.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "game/score_record.h"
#include "game/score_store.h"
#include "platform/failure.h"

namespace {

int Fail(const Failure& failure) {
    std::fprintf(stderr, "topwipe: cannot %s %s: %s\n", failure.Operation.c_str(), failure.Target.c_str(),
                 failure.Reason().c_str());
    return 1;
}

constexpr const char* Usage =
    "usage: topwipe\n"
    "Run in the high-score directory: empties LFALL.SCR there (or creates it)\n"
    "with 16 empty records, then waits for Enter. Takes no arguments.\n";

}  // namespace

int main(int argc, char** argv) {
    // Any argument, "--help" included, only shows the usage: wiping is never
    // a side effect of asking what the program does.
    if (argc > 1) {
        const std::string first = argv[1];
        const bool help = first == "--help" || first == "-h";
        std::fputs(Usage, help ? stdout : stderr);
        return help ? 0 : 1;
    }
    // Closed however the program leaves.
    ScoreStore file;
    if (Failure failure = file.Open(ScoreFileName, O_CREAT)) return Fail(failure);
    // The game's nodes lock the file while they read and rewrite it; wait
    // for any of them to finish so the reset is not overwritten.
    if (Failure failure = file.Lock(LOCK_EX)) return Fail(failure);

    const ScoreRecord empty = WipedScoreRecord();
    for (int n = 1; n <= WipedScoreRecords; ++n) {
        std::cout << "RECORD  " << n << " " << std::endl;
        if (Failure failure = file.Write(n, &empty, 1)) return Fail(failure);
    }
    // Let the nodes in again before waiting for the sysop.
    file.Unlock();
    std::cout << " THE HIGH SCORE FILE IS NOW RESET!!!       HIT ENTER ? " << std::flush;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
