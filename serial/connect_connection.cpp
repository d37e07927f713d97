#include "serial/connect_connection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <nss.h>
#include <poll.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

namespace {

struct ConnectState {
    // The connection made at start-up, until the line opens.
    UniqueFd Connected;
    // The socket being connected, which the one wait watches, and whether
    // it became writable (connected, or refused).
    int Connecting = -1;
    bool ConnectDone = false;
} state;

Failure NotAnAddress(const std::string& text) {
    return OwnFailure("parse", "CONNECT=" + text,
                      "not <host>:<port> (a host name, an IPv4 address or an IPv6 address in brackets, and a port "
                      "from 1 to 65535)");
}

bool IsIpv4(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsIpv6(const std::string& text) {
    in6_addr address{};
    return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// Labels of letters, digits and hyphens (not at either end), each 1 to 63
// long, at most 253 in all. A name of digits and dots only must be a whole
// IPv4 address: "10.1" is no name, and the resolver's short forms of an
// address are not taken.
bool IsHostName(const std::string& text) {
    if (text.empty() || text.size() > 253) return false;
    bool allDigits = true;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('.', start);
        if (end == std::string::npos) end = text.size();
        const size_t length = end - start;
        if (length == 0 || length > 63 || text[start] == '-' || text[end - 1] == '-') return false;
        for (size_t i = start; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (!std::isalnum(c) && c != '-') return false;
            if (!std::isdigit(c)) allDigits = false;
        }
        start = end + 1;
    }
    return !allDigits || IsIpv4(text);
}

bool IsPort(const std::string& text) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const long port = std::stol(text);
    return port >= 1 && port <= 65535;
}

unsigned ConnectEvents(int, short) {
    state.ConnectDone = true;
    return 0;
}

void WatchConnecting(WatchList& list) {
    if (state.Connecting >= 0) list.Add(state.Connecting, POLLOUT, ConnectEvents);
}

// Connects to one address (`name` for the failure) into `fd`.
Failure ConnectOne(const addrinfo& address, const std::string& name, UniqueFd& fd) {
    UniqueFd attempt(socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!attempt.Valid()) return SystemFailure("connect", name, errno);
    if (connect(attempt.Get(), address.ai_addr, address.ai_addrlen) == 0) {
        fd = std::move(attempt);
        return {};
    }
    if (errno != EINPROGRESS) return SystemFailure("connect", name, errno);
    {
        WaitClient client;
        client.Watch = WatchConnecting;
        const WaitClientHeld watched(client);
        state.Connecting = attempt.Get();
        state.ConnectDone = false;
        const int64_t deadline = NowMs() + ConnectTimeoutMs;
        while (!state.ConnectDone && NowMs() < deadline) WaitForEvents(deadline);
        state.Connecting = -1;
    }
    if (!state.ConnectDone)
        return OwnFailure("connect", name, "no answer in " + std::to_string(ConnectTimeoutMs / 1000) + " seconds");
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(attempt.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) return SystemFailure("connect", name, error);
    fd = std::move(attempt);
    return {};
}

// Connects to `text` into `fd`.
Failure ConnectTo(const std::string& text, UniqueFd& fd) {
    const std::string name = "CONNECT=" + text;
    ConnectAddress address;
    if (Failure failure = ParseConnectAddress(text, address)) return failure;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    if (IsIpv4(address.Host) || IsIpv6(address.Host)) hints.ai_flags |= AI_NUMERICHOST;
    // A name is looked up in /etc/hosts and then by DNS (resolv.conf), the
    // two services the C library has built in, whatever else nsswitch.conf
    // lists: the program is linked statically, and another service's
    // module would be loaded from the system's shared C library, which
    // need not be the one it was linked with.
    __nss_configure_lookup("hosts", "files dns");
    addrinfo* found = nullptr;
    const int looked = getaddrinfo(address.Host.c_str(), address.Port.c_str(), &hints, &found);
    if (looked != 0)
        return looked == EAI_SYSTEM ? SystemFailure("look up", name, errno)
                                    : OwnFailure("look up", name, gai_strerror(looked));
    // The last address's failure is the one told.
    Failure failure = OwnFailure("connect", name, "no address");
    for (const addrinfo* each = found; each != nullptr && !fd.Valid(); each = each->ai_next)
        failure = ConnectOne(*each, name, fd);
    freeaddrinfo(found);
    return failure;
}

}  // namespace

Failure ParseConnectAddress(const std::string& text, ConnectAddress& address) {
    std::string host, port;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            return NotAnAddress(text);
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
        if (!IsIpv6(host)) {
            return NotAnAddress(text);
        }
    } else {
        const size_t colon = text.find(':');
        if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
            return NotAnAddress(text);
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (!IsHostName(host)) {
            return NotAnAddress(text);
        }
    }
    if (!IsPort(port)) {
        return NotAnAddress(text);
    }
    address.Host = host;
    address.Port = port;
    return {};
}

Failure ConnectCallerLine(const std::string& text) {
    state.Connected.Reset();
    return ConnectTo(text, state.Connected);
}

Failure OpenConnectedLine(const std::string& text, std::unique_ptr<Connection>& line) {
    UniqueFd fd = std::move(state.Connected);
    if (!fd.Valid()) {
        if (Failure failure = ConnectTo(text, fd)) return failure;
    }
    line = std::make_unique<ConnectedSocket>(fd.Release());
    return {};
}

void ForgetConnectedLine() { state.Connected.Reset(); }
