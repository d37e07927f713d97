// What the fuzz targets share: the door library put back to its start
// between inputs, a scratch directory of the process, and a fake caller on
// standard input and output.
//
// Each target is a libFuzzer entry point, LLVMFuzzerTestOneInput, that
// hands one input to the door's own code. Built without libFuzzer, the same
// targets replay the files named on their command line (replay_main.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_failure.h"
#include "platform/lifecycle.h"

// The door library and the game back to their state at program start: the
// session record, the driver, the windows (the door's two defined again),
// the text screen, the game's session, the random draw seeded with a fixed
// value, and a fake clock standing at 10:00 of a fixed day with the session
// anchored there. Waits that find nothing move the fake clock on instead of
// sleeping, so no input ever makes a target sleep.
void FuzzFreshDoor();

// A directory of this process for the files the targets write, on a RAM
// disk where there is one (the write-back flushes to disk); removed at exit.
const std::string& FuzzDir();
// Writes `bytes` into FuzzDir()/name and returns the path.
std::string FuzzPutFile(const std::string& name, std::string_view bytes);

// The input as text.
inline std::string_view FuzzText(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The caller on standard input and output (STDIO), one end of a socket
// pair: everything the caller types is on the line from the start; once the
// door has taken all of it and waits for more, the caller hangs up, so that
// wait ends in a carrier loss and the door closes. What the door sends is
// read and dropped whenever the door's wait is about to sleep, so output
// never waits on a full line.
// Standard input and output are /dev/null again once it is gone.
class FakeCaller {
public:
    explicit FakeCaller(std::string_view typed);
    ~FakeCaller();
    FakeCaller(const FakeCaller&) = delete;
    FakeCaller& operator=(const FakeCaller&) = delete;

    // Opens the session's line as the drop-file readers do for a remote
    // caller on an ANSI terminal: port 1, 38400 bps, 8 data bits.
    void OpenLine();

private:
    int callerFd_ = -1;
};

// A finding of the target's own checks: the line, on the standard error
// the process started with (libFuzzer's -close_fd_mask=2 silences the
// door's own), then abort() as any crash.
[[noreturn]] void FuzzFinding(const std::string& what);

// Runs door code and catches the ends it may come to: the program ending
// (ProgramEnd: DoorClose, a refused drop file, a carrier loss) and a
// failure of the game's own file operations (GameFailure, reported by the
// game's handler) are ordinary ends for an input; anything else escapes to
// the fuzzer as a finding. True when the code returned.
template <class Body>
bool RunCatchingEnds(Body&& body) {
    try {
        body();
        return true;
    } catch (const ProgramEnd&) {
    } catch (const GameFailure&) {
    }
    return false;
}
