// Fixtures for the game's tests: a door directory with DOOR.SYS, the
// configuration file and small puzzle files, and the high-score file's
// records as bytes.
#pragma once

#include <string>
#include <vector>

#include "game/score_record.h"
#include "gatewright/testkit/bbs_launch.h"

struct PuzzleLine {
    std::string Phrase;
    std::string Hint;
};

// A puzzle file: phrase padded to 50 columns, the hint, CR LF, an END line.
std::string PuzzleFileText(const std::vector<PuzzleLine>& puzzles);

// DOOR.SYS for a remote caller on COM1 at 2400 with the given graphics item.
std::string DoorSysText(const std::string& callerName, const std::string& graphics = "GR");

// A directory for one session: DOOR.SYS, lfall.cfg with the score
// directory (empty: the session's own) and five topics, topic k in
// topic<k>.txt holding `topics[k-1]` (topics not given hold one puzzle).
struct DoorDir {
    std::string Path;
    std::string ConfigPath() const { return Path + "/lfall.cfg"; }
};
DoorDir MakeDoorDir(const std::string& callerName, const std::vector<std::vector<PuzzleLine>>& topics,
                    const std::string& scoreDir = "", const std::string& graphics = "GR");

// lfall on the directory's configuration with the caller on a pty, the
// clock started at 2024-03-05 10:00.
DoorProcessOptions GameSessionOptions(const DoorDir& dir);
constexpr const char* FakeStart = "@2024-03-05 10:00:00";
constexpr const char* FakeToday = "240305";

// Sends the caller's keys and waits for the bytes that answer them; a test
// failure (with the caller's screen) when they do not come within 15 s.
void Answer(DoorProcess& door, const std::string& keys, const std::string& until);

// The 36 bytes of one record as a string.
std::string RecordBytes(char mark, const std::string& name, const std::string& date, int32_t score);
std::string RecordBytes(const ScoreRecord& record);

// Text of `length` cells of a row from a column (1-based).
std::string Cells(VtScreen& screen, int row, int column, int length);

// Row whose text starts with `text` (after `from`), or 0.
int RowStartingWith(VtScreen& screen, const std::string& text, int from = 1);
