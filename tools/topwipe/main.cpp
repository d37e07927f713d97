// topwipe: empties the game's high-score file LFALL.SCR in the current
// directory, or prepares it before the game is first used. Writes 16 empty
// records ("N", "NO ONE", "000000", score 0); an existing file is not
// shortened, so bytes after the sixteenth record stay. Takes no arguments:
// with any argument it prints its usage and leaves the file alone.
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "game/score_record.h"
#include "game/score_store.h"

namespace {

int Fail(const char* what, int error) {
    errno = error;
    std::fprintf(stderr, "topwipe: cannot %s %s: %s\n", what, ScoreFileName, std::strerror(errno));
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
    if (int error = file.Open(ScoreFileName, O_CREAT)) return Fail("open", error);
    // The game's nodes lock the file while they read and rewrite it; wait
    // for any of them to finish so the reset is not overwritten.
    if (int error = file.Lock(LOCK_EX)) return Fail("lock", error);

    const ScoreRecord empty = WipedScoreRecord();
    for (int n = 1; n <= WipedScoreRecords; ++n) {
        std::cout << "RECORD  " << n << " " << std::endl;
        if (int error = file.Write(n, &empty, 1)) return Fail("write", error);
    }
    // Let the nodes in again before waiting for the sysop.
    file.Unlock();
    std::cout << " THE HIGH SCORE FILE IS NOW RESET!!!       HIT ENTER ? " << std::flush;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
