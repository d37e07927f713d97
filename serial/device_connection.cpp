#include "serial/device_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "serial/socket_connection.h"

std::unique_ptr<Connection> DeviceConnection::OpenPath(const std::string& path, const LineCodes& codes,
                                                       KeptSettings kept, std::string& problem) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (IsSocketDescriptor(fd)) return std::make_unique<SocketConnection>(fd, SocketConnection::Owned);
    if (!isatty(fd)) {
        problem = path + ": " + std::strerror(errno);  // ENOTTY from isatty
        close(fd);
        return nullptr;
    }
    std::unique_ptr<DeviceConnection> line(new DeviceConnection(fd, true));
    line->terminal_.Take(fd, codes, kept);
    return line;
}

std::unique_ptr<Connection> DeviceConnection::Inherit(int fd, const std::string& name, const LineCodes& codes,
                                                      KeptSettings kept, std::string& problem) {
    std::unique_ptr<DeviceConnection> line(new DeviceConnection(fd, false));
    if (!line->flags_.Take(fd)) {
        problem = name + ": " + std::strerror(errno);
        return nullptr;
    }
    // Kept from the sysop's shell.
    int fdFlags = fcntl(fd, F_GETFD);
    if (fdFlags >= 0) fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC);
    line->terminal_.Take(fd, codes, kept);
    return line;
}

void DeviceConnection::Close() {
    if (fd_ < 0) return;
    terminal_.Release();
    flags_.Restore();
    if (owns_) close(fd_);
    fd_ = -1;
}
