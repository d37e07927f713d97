#include "game/game_failure.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "door/doorclose.h"
#include "gatewright/failure_report.h"
#include "session/number_text.h"
#include "session/session_end.h"
#include "term/status.h"
#include "door/textfile.h"
#include "game/game_session.h"
#include "game/high_score_file.h"
#include "game/main_menu.h"
#include "gatewright/display.h"
#include "gatewright/output.h"
#include "platform/closing_lines.h"

namespace {

struct ErrnoCode {
    int Error;
    int Code;
};

// errno values and the codes the game reports for them. The first four
// groups are the game's own vocabulary; the rest keep the numbers the
// sysop knows from DOS-era BASIC file errors, so a report reads the same.
// Anything not listed is 51 (internal error).
constexpr ErrnoCode CodeTable[] = {
    {ENOENT, 53},        // file not found
    {EACCES, 70},        // permission denied
    {EPERM, 70},
    {EBUSY, 70},
    {EAGAIN, 70},        // a lock held by another node
#if EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK, 70},
#endif
    {ENOTDIR, 75},       // path or file access error
    {EISDIR, 75},
    {ENAMETOOLONG, 75},
    {ELOOP, 75},
    {EROFS, 75},
    {EBADF, CodeBadFileName},  // bad file name or number
    {EEXIST, 58},        // file already exists
    {EIO, 57},           // device I/O error
    {ENOSPC, 61},        // disk full
    {EDQUOT, 61},
    {EFBIG, 61},
    {EMFILE, 67},        // too many files
    {ENFILE, 67},
    {ENXIO, 68},         // device unavailable
    {ENODEV, 68},
    {EXDEV, 74},         // rename across disks
    {ENOMEM, 7},         // out of memory
    {EINVAL, 5},         // illegal function call
};

constexpr int InternalErrorCode = 51;

// Runs one step; the failure it raised, if any.
std::optional<GameFailure> Attempt(void (*step)()) {
    try {
        step();
    } catch (const GameFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

void RecordSessionTotal() { RecordHighScore(GameSession.SessionTotal); }

// The one line of a failure that ends the session, after the caller's
// report: kept for the sysop's terminal and logged; the run's status is 1.
void TellSysop(const GameFailure& failure) {
    std::string line = failure.Detail.empty() ? "The game failed" : failure.Detail;
    line += " (error code " + std::to_string(failure.Code) + ")";
    AddClosingLine(line);
    LogFailure({line});
}

}  // namespace

int FailureCodeOf(int error) {
    for (const ErrnoCode& entry : CodeTable)
        if (entry.Error == error) return entry.Code;
    return InternalErrorCode;
}

std::string FileFailureLine(const std::string& what, const std::string& path, const char* done, int error) {
    return what + " ( " + WholePath(path) + " ) cannot be " + done + ": " + std::strerror(error);
}

void FailWithErrno(int error, std::string detail) {
    throw GameFailure{FailureCodeOf(error), false, std::move(detail)};
}

void FailWithCode(int code, std::string detail) { throw GameFailure{code, false, std::move(detail)}; }

void FailWithFileError(const std::string& what, const Failure& failure) {
    std::string detail = what + " ( " + WholePath(failure.Target) + " ) " + FileReason(failure);
    if (failure.Errno != 0) FailWithErrno(failure.Errno, detail);
    const bool nul = failure.Target.find('\0') != std::string::npos;
    FailWithCode(nul ? CodeBadFileName : CodePathAccess, detail);
}

void HandleGameFailure(GameFailure failure) {
    for (;;) {
        EraseScreen();
        CursorTo(7, 1);
        if (failure.Code == CodeFileNotFound) {
            ShowHighlighted("  UNABLE to find the DATAFILE!!!!", 3, 1);
            ShowHighlighted("  CHECK the path in the CFG file!", 3, 1);
        }
        if (failure.Code == CodeReadPastEnd) ShowHighlighted("  READ past end of file!!!!", 3, 1);
        ShowHighlighted("PROBLEM!!!!   Please notify the sysop", 4, 1);

        bool access = IsAccessFailure(failure.Code);
        if (access && failure.DuringScoreUpdate) {
            // Another node may hold the file: once per session, wait a
            // moment with the report on the screen and try the update again.
            GameSession.ScoreRetries = static_cast<int16_t>(GameSession.ScoreRetries + 1);
            PauseSeconds(1);
            if (GameSession.ScoreRetries < 2) {
                std::optional<GameFailure> again = Attempt(RecordSessionTotal);
                if (!again) again = Attempt(FinishSession);  // ends in DoorClose
                failure = *again;
                continue;
            }
        }
        if (access) ShowHighlighted("  Trouble writing SCORE file!", 3, 1);
        CursorTo(15, 1);
        ShowHighlighted("     We got an error code of:   " + NumberText(failure.Code), 10, 1);
        TellSysop(failure);
        EndSession(SessionEndReason::FileFailure);
    }
}

void RunWithErrorHandler(void (*body)()) {
    std::optional<GameFailure> failure = Attempt(body);
    if (failure) HandleGameFailure(*failure);
    DoorClose();
}
