/*
 * Moves score records between memory and their fixed places in one file, under a whole-file flock
 * that the caller takes and releases. Open or Adopt has to come first, since locking, reading and
 * writing all work on that one descriptor. Reads and writes give their own position, so the
 * descriptor's file offset plays no part.
 */
#include "game/score_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

Failure ScoreStore::Open(const std::string& path, int flags) {
    Close();
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | flags, 0666);
    return fd_ >= 0 ? Failure{} : Failed("open", errno);
}

void ScoreStore::Adopt(int fd, const std::string& path) {
    Close();
    fd_ = fd;
    path_ = path;
}

Failure ScoreStore::Lock(int kind) { return ::flock(fd_, kind) == 0 ? Failure{} : Failed("lock", errno); }

Failure ScoreStore::TryLock(int kind) {
    return ::flock(fd_, kind | LOCK_NB) == 0 ? Failure{} : Failed("lock", errno);
}

void ScoreStore::Unlock() { ::flock(fd_, LOCK_UN); }

Failure ScoreStore::Read(ScoreRecord* records, int count) {
    const ssize_t size = static_cast<ssize_t>(count) * ScoreRecordSize;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    ssize_t got = 0;
    // pread may return less than asked, so the loop goes on from `got` until the buffer is full or
    // the file ends.
    while (got < size) {
        ssize_t n = ::pread(fd_, bytes.data() + got, static_cast<size_t>(size - got), got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed("read", errno);
        if (n == 0) break;
        got += n;
    }
    // Only whole records are decoded: of 80 bytes read, 72 fill records 1 and 2 and the last 8 are
    // ignored.
    for (int i = 0; i < count; ++i)
        if ((i + 1) * ScoreRecordSize <= got) records[i] = DecodeScoreRecord(bytes.data() + i * ScoreRecordSize);
    return {};
}

Failure ScoreStore::Write(int first, const ScoreRecord* records, int count) {
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(count) * ScoreRecordSize);
    for (int i = 0; i < count; ++i) {
        ScoreRecordBytes record = EncodeScoreRecord(records[i]);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    ssize_t n;
    do {
        // Record 3 starts at byte (3 - 1) * 36 = 72.
        n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(first - 1) * ScoreRecordSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Failed("write", errno);
    return n == static_cast<ssize_t>(bytes.size()) ? Failure{} : Failed("write", ENOSPC);
}

void ScoreStore::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
