// Reading and writing a connection's descriptors without waiting, and the
// file status flags of a descriptor the door was handed.
#pragma once

#include <cstddef>

#include "serial/connection.h"

// One read of up to `length` bytes: what came, Drained when it came back
// short or would block, Gone on end of file or an error (EIO: the other
// side hung up). Interrupted reads are tried again.
ReadResult ReadDescriptor(int fd, unsigned char* into, size_t length);

// Writes the pieces, the second only when the first went whole; stops at
// the first write the descriptor takes only part of (it is full: the wait
// says when it takes more, so no write is tried only to be refused). A
// socket is written with send(), so that a peer gone raises no SIGPIPE.
WriteResult WriteDescriptor(int fd, bool socket, const OutputPieces& pieces);

bool IsSocketDescriptor(int fd);
bool IsPipeDescriptor(int fd);
void SetNonBlocking(int fd);

// The file status flags of a descriptor the door was handed (standard
// input and output, a DOOR32.SYS handle), as found: made non-blocking, and
// put back at Restore, or by the fatal-signal handler.
class SavedFileFlags {
public:
    SavedFileFlags() = default;
    SavedFileFlags(const SavedFileFlags&) = delete;
    SavedFileFlags& operator=(const SavedFileFlags&) = delete;
    ~SavedFileFlags() { Restore(); }

    // Takes the flags as they are and sets O_NONBLOCK; false (nothing
    // changed, errno set) when the descriptor is not open.
    bool Take(int fd);
    // The same with the flags read earlier (standard input and output may
    // share their flags: both are read before either is changed).
    void Take(int fd, int flags);
    void Restore();

private:
    int fd_ = -1;
    int flags_ = 0;
};
