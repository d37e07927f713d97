#include "game/high_score_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <utility>

#include "platform/clock.h"
#include "gatewright/failure_report.h"
#include "session/number_text.h"
#include "gatewright/session.h"
#include "session/session_line.h"
#include "session/text_helpers.h"
#include "door/textfile.h"
#include "game/game_failure.h"
#include "game/game_session.h"
#include "game/score_store.h"
#include "term/codes.h"
#include "term/input.h"
#include "gatewright/output.h"

namespace {

// The score file follows a symbolic link only when the link belongs to the
// door's user or to root, as the kernel's protected-symlink rule has it: a
// link someone else planted beside the file would have the door write
// wherever it points. Code 70 otherwise. The flag for the open: a name that
// was no link is opened without following one, so a link put there
// meanwhile is not followed either.
int LinkRuleFlag(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return O_NOFOLLOW;
    if (link.st_uid == ::geteuid() || link.st_uid == 0) return 0;
    FailWithCode(CodePermissionDenied, "High-score file ( " + WholePath(path) + " ) is a symbolic link of user " +
                                           std::to_string(link.st_uid) + "; not followed");
}

// The score file, open and locked for the length of one operation.
class LockedScoreFile {
public:
    // `create` false: a missing file is not made (the file system is left
    // as it was).
    LockedScoreFile(const std::string& path, int lockKind, bool create = true) : path_(path) {
        const int linkRule = LinkRuleFlag(path);
        UniqueFd fd;
        if (const Failure failure = OpenRegularFile(path, O_RDWR | (create ? O_CREAT : 0) | linkRule, fd, 0666))
            FailWithFileError("High-score file", failure);
        store_.Adopt(fd.Release(), path);
        // A lock held by another node is usually let go within milliseconds;
        // wait for it a bounded time on the door's clock, sleeping in the
        // door's wait between tries so the caller's line is served meanwhile.
        constexpr int64_t StepMs = 10;
        const int64_t giveUpMs = NowMs() + ScoreLockWaitMs;
        auto locked = [this, lockKind] {
            const Failure failure = store_.TryLock(lockKind);
            if (!failure) return true;
            if (failure.Errno != EWOULDBLOCK && failure.Errno != EINTR) {
                store_.Close();
                Fail(failure, "locked");
            }
            return false;
        };
        if (!WaitUntil(giveUpMs, locked, CarrierWatch::Ignore, StepMs)) {
            store_.Close();
            FailWithCode(CodePermissionDenied, FileFailureLine("High-score file", path, "locked", EWOULDBLOCK) +
                                                   ", held by another node for " +
                                                   std::to_string(ScoreLockWaitMs / 1000) + " seconds");
        }
    }
    LockedScoreFile(const LockedScoreFile&) = delete;
    LockedScoreFile& operator=(const LockedScoreFile&) = delete;

    // Records 1 to 15; records past the end of the file read as empty slots.
    std::array<ScoreRecord, ScoreTableRecords> ReadTable() {
        std::array<ScoreRecord, ScoreTableRecords> table;
        if (Failure failure = store_.Read(table.data(), ScoreTableRecords)) Fail(failure, "read");
        return table;
    }

    // Records 1 to 15 in one write; bytes after them stay.
    void WriteTable(const std::array<ScoreRecord, ScoreTableRecords>& table) {
        if (Failure failure = store_.Write(1, table.data(), ScoreTableRecords)) Fail(failure, "written");
    }

private:
    // The store's failure as the game's, the line saying what was `done`.
    [[noreturn]] void Fail(const Failure& failure, const char* done) {
        FailWithErrno(failure.Errno, FileFailureLine("High-score file", path_, done, failure.Errno));
    }
    std::string path_;
    ScoreStore store_;  // closing it lets the lock go
};

}  // namespace

std::string ScoreListLine(const ScoreRecord& record) {
    return FixedWidth(record.Name, ScoreNameWidth) + "     " + record.Date + "    " + NumberText(static_cast<long>(record.Score));
}

std::array<ScoreRecord, ScoreTableRecords> UpdatedScoreTable(
    const std::array<ScoreRecord, ScoreTableRecords>& table, const std::string& playerName,
    const std::string& today, int16_t total) {
    ScoreRecord entries[ScoreTableRecords + 1];
    bool found = false;
    std::string player = TrimRight(playerName);
    for (int n = 0; n < ScoreTableRecords; ++n) {
        entries[n] = table[n];
        if (player == TrimRight(entries[n].Name)) {
            entries[n].Date = today;
            entries[n].Score = SaturatedSum(entries[n].Score, total);
            found = true;
        }
    }
    ScoreRecord& caller = entries[ScoreTableRecords];
    caller.Name = playerName;
    caller.Date = today;
    caller.Score = found ? 0 : total;

    // The game's exchange rule, exactly: among equal scores it decides the
    // order, and so which entry drops out.
    for (int i = 0; i <= ScoreTableRecords; ++i)
        for (int j = 0; j <= ScoreTableRecords; ++j)
            if (entries[i].Score > entries[j].Score) std::swap(entries[i], entries[j]);

    std::array<ScoreRecord, ScoreTableRecords> best;
    for (int n = 0; n < ScoreTableRecords; ++n) {
        best[n] = entries[n];
        best[n].InUse = 'Y';
        best[n].Name = FixedWidth(best[n].Name, ScoreNameWidth);
    }
    return best;
}

void RecordHighScore(int16_t total) {
    try {
        LockedScoreFile file(GameSession.ScoreFilePath, LOCK_EX);
        file.WriteTable(UpdatedScoreTable(file.ReadTable(), GameSession.PlayerName, GameSession.Today, total));
    } catch (GameFailure& failure) {
        failure.DuringScoreUpdate = true;
        throw;
    }
}

void ShowHighScores() {
    ShowBanner();
    CursorTo(4, 2);
    std::array<ScoreRecord, ScoreTableRecords> table;
    {
        // Read under the lock, shown after it is let go: the list goes out
        // at the caller's line speed.
        LockedScoreFile file(GameSession.ScoreFilePath, LOCK_SH);
        table = file.ReadTable();
    }
    ShowColor("NAME                          DATE      SCORE", 0, 1, 2);
    for (const ScoreRecord& record : table) {
        if (record.Date == EmptySlotDate) continue;
        ShowLiteral(ScoreListLine(record), 1, 14);
    }
    CursorTo(22, 20);
    AskInput("Hit ENTER to continue ", 0, 3, 4);
}

bool CheckHighScoreFile() {
    const std::string& path = GameSession.ScoreFilePath;
    struct stat found {};
    if (::lstat(path.c_str(), &found) == 0) {
        LockedScoreFile file(path, LOCK_SH, /*create=*/false);
        file.ReadTable();
        return true;
    }
    if (const int error = errno; error != ENOENT)
        FailWithErrno(error, FileFailureLine("High-score file", path, "opened", error));
    // The update creates the file in the directory of game line 1.
    std::string directory = path.substr(0, path.size() - std::string_view(ScoreFileName).size());
    if (::faccessat(AT_FDCWD, directory.empty() ? "." : directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        const int error = errno;
        if (directory.empty()) {
            // getcwd() and not std::filesystem::current_path, which would link
            // the C++ streams and locales (a megabyte of text) into the program.
            char here[PATH_MAX];
            directory = std::string(::getcwd(here, sizeof here) ? here : "") + "/";
        }
        FailWithErrno(error, FileFailureLine("High-score directory", directory, "written", error));
    }
    return false;
}
