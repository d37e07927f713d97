/*
 * Builds a tty connection from a path or an inherited descriptor, and undoes it in Close. Both
 * ways hand the descriptor to terminal_ and fill `line` only on success; only the inherited one
 * saves file flags, and only the path one owns its descriptor.
 */
#include "serial/device_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "serial/socket_connection.h"

Failure DeviceConnection::OpenPath(const std::string& path, const LineCodes& codes, KeptSettings kept,
                                   std::unique_ptr<Connection>& line) {
    // O_NOCTTY keeps the tty from becoming the door's controlling terminal, and O_NONBLOCK keeps
    // open from waiting for a carrier.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SystemFailure("open", path, errno);
    if (IsSocketDescriptor(fd)) {
        line = std::make_unique<SocketConnection>(fd, SocketConnection::Owned);
        return {};
    }
    if (!isatty(fd)) {
        // Built before close, which may overwrite errno.
        Failure failure = SystemFailure("open", path, errno);  // ENOTTY from isatty
        close(fd);
        return failure;
    }
    std::unique_ptr<DeviceConnection> device(new DeviceConnection(fd, true));
    device->terminal_.Take(fd, codes, kept);
    line = std::move(device);
    return {};
}

Failure DeviceConnection::Inherit(int fd, const std::string& name, const LineCodes& codes, KeptSettings kept,
                                  std::unique_ptr<Connection>& line) {
    std::unique_ptr<DeviceConnection> device(new DeviceConnection(fd, false));
    // On failure the destructor runs Close, which leaves the BBS's descriptor open because owns_
    // is false.
    if (!device->flags_.Take(fd)) return SystemFailure("open", name, errno);
    // Kept from the sysop's shell.
    int fdFlags = fcntl(fd, F_GETFD);
    if (fdFlags >= 0) fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC);
    device->terminal_.Take(fd, codes, kept);
    line = std::move(device);
    return {};
}

void DeviceConnection::Close() {
    if (fd_ < 0) return;
    // The terminal and flags are put back while the descriptor is still open; fd_ = -1 then makes
    // the destructor's call harmless.
    terminal_.Release();
    flags_.Restore();
    if (owns_) close(fd_);
    fd_ = -1;
}
