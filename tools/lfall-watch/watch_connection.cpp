// Connecting to a node's socket and moving frames over it.
#include "watch_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool WatchConnection::Connect(const std::string& path, std::string& problem, bool wait) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        problem = path + ": path too long for a socket";
        return false;
    }
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (!fd.Valid() || ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        problem = path + ": " + std::strerror(errno);
        if (errno == ECONNREFUSED) problem = path + ": no session is running on this node";
        return false;
    }
    // Only a session of the same user (or root) is believed.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        (peer.uid != ::geteuid() && peer.uid != 0)) {
        problem = path + ": the socket belongs to another user";
        return false;
    }
    fd_ = std::move(fd);
    return true;
}

bool WatchConnection::Send(uint8_t kind, std::string_view payload) {
    std::string frame;
    AppendFrame(frame, kind, payload);
    std::string_view left = frame;
    while (!left.empty()) {
        const ssize_t n = ::send(fd_.Get(), left.data(), left.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        left.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool WatchConnection::Receive(int waitMs) {
    if (waitMs != 0) {
        pollfd entry{fd_.Get(), POLLIN, 0};
        int ready;
        do {
            ready = ::poll(&entry, 1, waitMs);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) return false;
    }
    char buffer[8192];
    ssize_t n;
    do {
        n = ::recv(fd_.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) return false;
    reader_.Feed(buffer, static_cast<size_t>(n));
    return !reader_.Broken();
}

bool ReadSessionInfo(const std::string& path, WatchInfo& info, int waitMs) {
    WatchConnection connection;
    std::string problem;
    if (!connection.Connect(path, problem, /*wait=*/false)) return false;
    if (!connection.Send(WatchFrame::Hello, std::string(1, static_cast<char>(HelloList)))) return false;
    uint8_t kind = 0;
    std::string payload;
    while (connection.Receive(waitMs)) {
        if (connection.Next(kind, payload)) return kind == WatchFrame::Info && DecodeWatchInfo(payload, info);
    }
    return false;
}
