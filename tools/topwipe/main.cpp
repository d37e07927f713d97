// topwipe: empties the game's high-score file LFALL.SCR in the current
// directory, or prepares it before the game is first used. Writes 16 empty
// records ("N", "NO ONE", "000000", score 0); an existing file is not
// shortened, so bytes after the sixteenth record stay. Takes no arguments:
// with any argument it prints its usage and leaves the file alone.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "game/score_record.h"

namespace {

// The open file, closed however the program leaves.
struct ScoreFile {
    int Fd = -1;
    ~ScoreFile() {
        if (Fd >= 0) ::close(Fd);
    }
};

int Fail(const char* what) {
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
    ScoreFile file;
    file.Fd = ::open(ScoreFileName, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (file.Fd < 0) return Fail("open");
    // The game's nodes lock the file while they read and rewrite it; wait
    // for any of them to finish so the reset is not overwritten.
    if (::flock(file.Fd, LOCK_EX) != 0) return Fail("lock");

    const ScoreRecordBytes empty = EncodeScoreRecord(WipedScoreRecord());
    for (int n = 1; n <= WipedScoreRecords; ++n) {
        std::cout << "RECORD  " << n << " " << std::endl;
        ssize_t written = ::pwrite(file.Fd, empty.data(), empty.size(), static_cast<off_t>(n - 1) * ScoreRecordSize);
        if (written != static_cast<ssize_t>(empty.size())) {
            if (written >= 0) errno = ENOSPC;
            return Fail("write");
        }
    }
    // Let the nodes in again before waiting for the sysop.
    ::flock(file.Fd, LOCK_UN);
    std::cout << " THE HIGH SCORE FILE IS NOW RESET!!!       HIT ENTER ? " << std::flush;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
