// The high-score file on disk, the one unit the game (game/high_score_file.h)
// and topwipe share: the file's descriptor (closed with the store), its
// whole-file advisory lock, and records read and written at their places
// (format in game/score_record.h). It stands on nothing but the system, so
// topwipe links it alone. A failure comes back as a Failure naming the
// operation, the file and the errno (platform/failure.h); each program tells
// it its own way.
#pragma once

#include <string>

#include "game/score_record.h"
#include "platform/failure.h"

class ScoreStore {
public:
    ScoreStore() = default;
    ~ScoreStore() { Close(); }
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Opens `path` for reading and writing (with `flags` added, O_CREAT
    // making it 0666 less the umask). A failure names the operation "open".
    Failure Open(const std::string& path, int flags);
    // Takes over a descriptor of `path` opened for reading and writing
    // elsewhere.
    void Adopt(int fd, const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }

    // The lock (LOCK_SH or LOCK_EX), waited for ("lock").
    Failure Lock(int kind);
    // The lock if it is free now; while another holds it the failure's
    // errno is EWOULDBLOCK (EINTR when a signal came).
    Failure TryLock(int kind);
    void Unlock();

    // Records 1 to `count` into `records`; records past the end of the file
    // are left as they were (empty slots). A failure is a "read".
    Failure Read(ScoreRecord* records, int count);
    // `count` records from record `first` (1-based) on, in one write; a
    // failure is a "write", with ENOSPC when the write was short.
    Failure Write(int first, const ScoreRecord* records, int count);

    // Closing lets the lock go.
    void Close();

private:
    Failure Failed(const char* operation, int error) const { return SystemFailure(operation, path_, error); }

    int fd_ = -1;
    std::string path_;
};
