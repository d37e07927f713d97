#include "serial/connect_connection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

namespace {

// The connection made at start-up, until the line opens.
UniqueFd Connected;

const char* const AddressForm =
    "not <host>:<port> (a host name, an IPv4 address or an IPv6 address in brackets, and a port from 1 to 65535)";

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

// The one wait watches the socket being connected, and notes when it is
// writable (connected, or refused).
int Connecting = -1;
bool ConnectDone = false;

unsigned ConnectEvents(int, short) {
    ConnectDone = true;
    return 0;
}

void WatchConnecting(WatchList& list) {
    if (Connecting >= 0) list.Add(Connecting, POLLOUT, ConnectEvents);
}

// Connects to one address; the socket, or invalid with errno's reason in
// `reason`.
UniqueFd ConnectOne(const addrinfo& address, std::string& reason) {
    UniqueFd fd(socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) {
        reason = std::strerror(errno);
        return {};
    }
    if (connect(fd.Get(), address.ai_addr, address.ai_addrlen) == 0) return fd;
    if (errno != EINPROGRESS) {
        reason = std::strerror(errno);
        return {};
    }
    WaitClient client;
    client.Watch = WatchConnecting;
    AddWaitClient(client);
    Connecting = fd.Get();
    ConnectDone = false;
    const int64_t deadline = NowMs() + ConnectTimeoutMs;
    while (!ConnectDone && NowMs() < deadline) WaitForEvents(deadline);
    Connecting = -1;
    RemoveWaitClient(client);
    if (!ConnectDone) {
        reason = "no answer in " + std::to_string(ConnectTimeoutMs / 1000) + " seconds";
        return {};
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) {
        reason = std::strerror(error);
        return {};
    }
    return fd;
}

// Connects to `text`; the socket, or invalid with the problem set.
UniqueFd ConnectTo(const std::string& text, std::string& problem) {
    const std::string name = "CONNECT=" + text;
    ConnectAddress address;
    std::string form;
    if (!ParseConnectAddress(text, address, form)) {
        problem = name + ": " + form;
        return {};
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    if (IsIpv4(address.Host) || IsIpv6(address.Host)) hints.ai_flags |= AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const int looked = getaddrinfo(address.Host.c_str(), address.Port.c_str(), &hints, &found);
    if (looked != 0) {
        problem = name + ": " + (looked == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(looked));
        return {};
    }
    std::string reason = "no address";
    UniqueFd fd;
    for (const addrinfo* each = found; each != nullptr && !fd.Valid(); each = each->ai_next)
        fd = ConnectOne(*each, reason);
    freeaddrinfo(found);
    if (!fd.Valid()) problem = name + ": " + reason;
    return fd;
}

}  // namespace

bool ParseConnectAddress(const std::string& text, ConnectAddress& address, std::string& problem) {
    problem.clear();
    std::string host, port;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            problem = AddressForm;
            return false;
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
        if (!IsIpv6(host)) {
            problem = AddressForm;
            return false;
        }
    } else {
        const size_t colon = text.find(':');
        if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
            problem = AddressForm;
            return false;
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (!IsHostName(host)) {
            problem = AddressForm;
            return false;
        }
    }
    if (!IsPort(port)) {
        problem = AddressForm;
        return false;
    }
    address.Host = host;
    address.Port = port;
    return true;
}

bool ConnectCallerLine(const std::string& text, std::string& problem) {
    Connected = ConnectTo(text, problem);
    return Connected.Valid();
}

std::unique_ptr<Connection> OpenConnectedLine(const std::string& text, std::string& problem) {
    UniqueFd fd = Connected.Valid() ? std::move(Connected) : ConnectTo(text, problem);
    if (!fd.Valid()) return nullptr;
    return std::make_unique<ConnectedSocket>(fd.Release());
}

void ForgetConnectedLine() { Connected.Reset(); }
