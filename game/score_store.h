// The high-score file on disk, the one unit the game (game/high_score_file.h)
// and topwipe share: the file's descriptor (closed with the store), its
// whole-file advisory lock, and records read and written at their places
// (format in game/score_record.h). It stands on nothing but the system, so
// topwipe links it alone. Errors come back as errno values; each program
// tells them its own way.
#pragma once

#include <string>

#include "game/score_record.h"

class ScoreStore {
public:
    ScoreStore() = default;
    ~ScoreStore() { Close(); }
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Opens `path` for reading and writing (with `flags` added, O_CREAT
    // making it 0666 less the umask): 0, or the errno.
    int Open(const std::string& path, int flags);
    // Takes over a descriptor opened for reading and writing elsewhere.
    void Adopt(int fd);
    bool IsOpen() const { return fd_ >= 0; }

    // The lock (LOCK_SH or LOCK_EX), waited for: 0 or the errno.
    int Lock(int kind);
    // The lock if it is free now: 0, EWOULDBLOCK while another holds it
    // (EINTR when a signal came), or the errno.
    int TryLock(int kind);
    void Unlock();

    // Records 1 to `count` into `records`; records past the end of the file
    // are left as they were (empty slots). 0 or the errno.
    int Read(ScoreRecord* records, int count);
    // `count` records from record `first` (1-based) on, in one write: 0, the
    // errno, or ENOSPC when the write was short.
    int Write(int first, const ScoreRecord* records, int count);

    // Closing lets the lock go.
    void Close();

private:
    int fd_ = -1;
};
