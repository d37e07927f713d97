// A socket the door connects itself: CONNECT=<host>:<port> names where the
// BBS listens for the door (ENiGMA½'s `io: socket` passes a loopback port
// of its own as {srvPort}), and that connection is the caller's line. It
// carries the caller's bytes as they are (TELNET puts the telnet layer on
// it); the peer closing it is the caller's hang-up.
//
// The address is a host name, an IPv4 address, or an IPv6 address in
// brackets, then a colon and a port from 1 to 65535: "127.0.0.1:4000",
// "localhost:4000", "[::1]:4000". The connection is made at start-up, so
// that an address that cannot be reached ends the door at once with one
// line; every address the name stands for is tried in turn, each for at
// most ConnectTimeoutMs, sleeping in the one wait. A name is looked up in
// /etc/hosts and by DNS only (no other name service).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/failure.h"
#include "serial/socket_connection.h"

struct ConnectAddress {
    std::string Host;  // without the brackets of an IPv6 address
    std::string Port;  // digits
};

constexpr int64_t ConnectTimeoutMs = 10000;

// Takes "<host>:<port>" apart. For anything else a failure naming
// "CONNECT=<text>" and saying what the address must be.
Failure ParseConnectAddress(const std::string& text, ConnectAddress& address);

// Connects to `text` now and keeps the connection for the session's port.
// A failure's text is one line for the sysop, "CONNECT=127.0.0.1:4000:
// Connection refused".
Failure ConnectCallerLine(const std::string& text);

// The session's line into `line`: the connection made at start-up, or one
// made now.
Failure OpenConnectedLine(const std::string& text, std::unique_ptr<Connection>& line);

// Closes a connection made and not used yet (for tests).
void ForgetConnectedLine();

class ConnectedSocket : public SocketConnection {
public:
    explicit ConnectedSocket(int fd) : SocketConnection(fd, Owned) {}
    const char* Kind() const override { return "connected socket"; }
};
