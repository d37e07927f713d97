// Failures of the game's own file operations: their numeric codes, how they
// are raised, and the one handler every one of them ends in.
//
// The game's vocabulary: 53 file not found, 62 read past the end of a file,
// 70 permission denied (the file is in use elsewhere), 75 path or file
// access error. Every other system error gets a fixed code of its own from
// the one table in game_failure.cpp.
//
// The handler reports the failure with its code and the door closes. An
// access failure (70 or 75) of the high-score update is retried once per
// session after a short pause; when the retry works the session ends as
// usual. A failure that ends the session is also told to the sysop in one
// line naming the file, what was being done and the system's reason: kept
// for the sysop's terminal (standard error when headless) and logged, and
// the run ends with status 1.
#pragma once

#include <string>

struct Failure;

constexpr int CodeBadFileName = 52;
constexpr int CodeFileNotFound = 53;
constexpr int CodeReadPastEnd = 62;
constexpr int CodePermissionDenied = 70;
constexpr int CodePathAccess = 75;

// What travels to the game's error handler.
struct GameFailure {
    int Code = 0;
    bool DuringScoreUpdate = false;  // raised inside RecordHighScore
    // The sysop's line: "Puzzle file ( topics/x.txt ) cannot be opened:
    // Permission denied". Empty gives a line with the code alone.
    std::string Detail;
};

// The code for an errno value.
int FailureCodeOf(int error);

inline bool IsAccessFailure(int code) {
    return code == CodePermissionDenied || code == CodePathAccess;
}

// The sysop's line for a system error on a file: "<what> ( <path> )
// cannot be <done>: <strerror>", `done` being "opened", "read", "written"
// or "locked".
std::string FileFailureLine(const std::string& what, const std::string& path, const char* done, int error);

// Raise the failure for an errno value, or for a code directly, with the
// sysop's line.
[[noreturn]] void FailWithErrno(int error, std::string detail);
[[noreturn]] void FailWithCode(int code, std::string detail);
// Raise the failure for a file that could not be opened or read
// (door/textfile.h): the errno's code, or 75 for a file that is not a
// regular one or is too large, and 52 for a name holding a NUL byte; the
// line names the file (`what` "Puzzle file") and the reason.
[[noreturn]] void FailWithFileError(const std::string& what, const Failure& failure);

// The report of a failure, then DoorClose.
[[noreturn]] void HandleGameFailure(GameFailure failure);

// Runs the body with the handler installed: a failure inside it goes to
// HandleGameFailure. Ends in DoorClose either way.
[[noreturn]] void RunWithErrorHandler(void (*body)());
