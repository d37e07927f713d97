#include "serial/socket_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

SocketConnection::SocketConnection(int fd, Ownership ownership) : fd_(fd), ownership_(ownership) {
    if (ownership != Inherited) return;
    flags_.Take(fd);
    int fdFlags = fcntl(fd, F_GETFD);
    if (fdFlags >= 0) fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC);
}

std::unique_ptr<Connection> SocketConnection::Inherit(int fd, const std::string& name, std::string& problem) {
    if (fcntl(fd, F_GETFL) < 0) {
        problem = name + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<SocketConnection>(fd, Inherited);
}

void SocketConnection::Close() {
    if (fd_ < 0) return;
    flags_.Restore();
    if (ownership_ == Owned) close(fd_);
    fd_ = -1;
}
