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
// usual.
#pragma once

#include <string>

struct FileError;

constexpr int CodeBadFileName = 52;
constexpr int CodeFileNotFound = 53;
constexpr int CodeReadPastEnd = 62;
constexpr int CodePermissionDenied = 70;
constexpr int CodePathAccess = 75;

// What travels to the game's error handler.
struct GameFailure {
    int Code = 0;
    bool DuringScoreUpdate = false;  // raised inside RecordHighScore
};

// The code for an errno value.
int FailureCodeOf(int error);

inline bool IsAccessFailure(int code) {
    return code == CodePermissionDenied || code == CodePathAccess;
}

// Raise the failure for an errno value, or for a code directly.
[[noreturn]] void FailWithErrno(int error);
[[noreturn]] void FailWithCode(int code);
// Raise the failure for a file that could not be opened or read: the
// errno's code, or 75 for a file that is not a regular one or is too
// large, and 52 for a name holding a NUL byte. Those last three are also
// kept as a line for the sysop naming the file (`what` "Puzzle file").
[[noreturn]] void FailWithFileError(const std::string& what, const std::string& path, const FileError& error);

// The report of a failure, then DoorClose.
[[noreturn]] void HandleGameFailure(GameFailure failure);

// Runs the body with the handler installed: a failure inside it goes to
// HandleGameFailure. Ends in DoorClose either way.
[[noreturn]] void RunWithErrorHandler(void (*body)());
