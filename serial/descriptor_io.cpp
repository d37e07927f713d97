/*
 * Moves bytes on a raw descriptor without waiting and turns errno into the Drained, Taken and Gone
 * answers the connections pass up. Interrupted calls are retried here, a full or empty descriptor
 * is an ordinary result, and other errors mean the peer is gone. SavedFileFlags holds one
 * descriptor's flags from Take until Restore, which its destructor also runs.
 */
#include "serial/descriptor_io.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/lifecycle.h"

namespace {

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// What the descriptor takes now; 0 when it takes nothing now, -1 when
// nobody is there any more.
ssize_t WriteSome(int fd, bool socket, const unsigned char* from, size_t length) {
    for (;;) {
        // MSG_DONTWAIT keeps a socket from blocking whatever its flags; plain write relies on
        // O_NONBLOCK being set beforehand.
        ssize_t written = socket ? send(fd, from, length, MSG_NOSIGNAL | MSG_DONTWAIT) : write(fd, from, length);
        if (written > 0) return written;
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && WouldBlock(errno)) return 0;
        return -1;
    }
}

}  // namespace

ReadResult ReadDescriptor(int fd, unsigned char* into, size_t length) {
    ReadResult result;
    for (;;) {
        ssize_t got = read(fd, into, length);
        if (got > 0) {
            result.Bytes = result.Carried = static_cast<size_t>(got);
            // 100 bytes for a length of 512 sets Drained; a full 512 leaves it false, as more may
            // be waiting.
            result.Drained = result.Bytes < length;
            return result;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && WouldBlock(errno)) {
            result.Drained = true;
            return result;
        }
        result.Gone = true;  // end of file or EIO: the other side hung up
        return result;
    }
}

WriteResult WriteDescriptor(int fd, bool socket, const OutputPieces& pieces) {
    WriteResult result;
    const unsigned char* from[2] = {pieces.First, pieces.Second};
    const size_t length[2] = {pieces.FirstLength, pieces.SecondLength};
    for (int i = 0; i < 2; ++i) {
        // An empty piece must not reach WriteSome, which takes a write of 0 bytes for a lost peer.
        if (length[i] == 0) continue;
        ssize_t written = WriteSome(fd, socket, from[i], length[i]);
        if (written < 0) {
            result.Gone = true;
            return result;
        }
        result.Taken += static_cast<size_t>(written);
        // With pieces of 300 and 200 bytes and 120 written, Taken is 120 and the second piece
        // waits, which keeps the bytes in order.
        if (static_cast<size_t>(written) < length[i]) return result;
    }
    return result;
}

bool IsSocketDescriptor(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

bool IsPipeDescriptor(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

void SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

bool SavedFileFlags::Take(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    Take(fd, flags);
    return true;
}

void SavedFileFlags::Take(int fd, int flags) {
    Restore();
    fd_ = fd;
    flags_ = flags;
    // Registered before the flags change, so a fatal signal in between still finds them to put
    // back.
    RegisterFlagsRestore(fd, flags);
    SetNonBlocking(fd);
}

void SavedFileFlags::Restore() {
    if (fd_ < 0) return;
    fcntl(fd_, F_SETFL, flags_);
    ForgetFlagsRestore(fd_);
    // Marks the object empty, so a second Restore does nothing.
    fd_ = -1;
}
