/*
 * Wraps one connected socket; only an inherited one has its flags and close-on-exec bit changed,
 * and only an owned one is closed.
 */
#include "serial/socket_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

SocketConnection::SocketConnection(int fd, Ownership ownership) : fd_(fd), ownership_(ownership) {
    if (ownership != Inherited) return;
    flags_.Take(fd);
    int fdFlags = fcntl(fd, F_GETFD);
    if (fdFlags >= 0) fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC);
}

Failure SocketConnection::Inherit(int fd, const std::string& name, std::unique_ptr<Connection>& line) {
    if (fcntl(fd, F_GETFL) < 0) return SystemFailure("open", name, errno);
    line = std::make_unique<SocketConnection>(fd, Inherited);
    return {};
}

void SocketConnection::Close() {
    // The destructor's call after an explicit Close ends here, before the number could mean
    // another file.
    if (fd_ < 0) return;
    flags_.Restore();
    if (ownership_ == Owned) close(fd_);
    fd_ = -1;
}
