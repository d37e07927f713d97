// Connecting to a node's socket and moving frames over it.
#include "watch/watch_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

Failure WatchConnection::Connect(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return OwnFailure("connect", path, "path too long for a socket");
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (!fd.Valid() || ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Failure failure = SystemFailure("connect", path, errno);
        if (failure.Errno == ECONNREFUSED || failure.Errno == ENOENT) failure.Why = "no session is running on this node";
        if (failure.Errno == EAGAIN) failure.Why = "the session is busy and did not take the connection";
        return failure;
    }
    // Only a session of the same user (or root) is believed.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        (peer.uid != ::geteuid() && peer.uid != 0))
        return OwnFailure("connect", path, "the socket belongs to another user");
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    fd_ = std::move(fd);
    return {};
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

bool ReceiveFrame(WatchConnection& connection, uint8_t& kind, std::string& payload, int waitMs) {
    while (!connection.Next(kind, payload)) {
        if (!connection.Receive(waitMs)) return false;
    }
    return true;
}

namespace {
// How a connection went, from its failure.
Reach ReachOf(const Failure& failure) {
    if (!failure) return Reach::Connected;
    if (failure.Errno == ECONNREFUSED || failure.Errno == ENOENT) return Reach::NoSession;
    if (failure.Errno == EAGAIN) return Reach::Busy;
    return Reach::Failed;
}
}  // namespace

Reach ReadSessionInfo(const std::string& path, WatchInfo& info, int waitMs) {
    WatchConnection connection;
    if (const Failure failure = connection.Connect(path)) return ReachOf(failure);
    // A live session that takes the connection and then says nothing (or
    // closes it) is busy.
    if (!connection.Send(WatchFrame::Hello, std::string(1, static_cast<char>(HelloList)))) return Reach::Busy;
    uint8_t kind = 0;
    std::string payload;
    if (!ReceiveFrame(connection, kind, payload, waitMs)) return Reach::Busy;
    return kind == WatchFrame::Info && DecodeWatchInfo(payload, info) ? Reach::Connected : Reach::Busy;
}
