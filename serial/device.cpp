#include "serial/device.h"

#include <sys/stat.h>

#include <cerrno>

#include "serial/connect_connection.h"
#include "serial/device_connection.h"
#include "serial/line.h"
#include "serial/socket_connection.h"
#include "serial/stdio_connection.h"
#include "serial/rlogin_layer.h"
#include "serial/telnet_layer.h"

namespace {

struct DeviceState {
    // Why the last DevicePresent or OpenConnection found no usable
    // connection.
    Failure OpenFailure;
    // The connection given in code for the session's port.
    std::unique_ptr<Connection> Given;
} state;

bool IsSessionPort(int port) { return port == SessionPortOfLine(); }

// What a line of the session keeps as found: CLOCAL on a line the BBS hands
// over, the speed on a port the BBS locked.
KeptSettings KeptFor(int port, bool handedOver) {
    KeptSettings kept;
    kept.Clocal = handedOver;
    kept.Speed = CallerLine.KeepSpeed && IsSessionPort(port);
    return kept;
}

// The connection given in code.
bool GivenStandsFor(int port) { return state.Given != nullptr && IsSessionPort(port); }
Failure GivenPresent(int) { return {}; }
Failure OpenGiven(int, const LineCodes&, std::unique_ptr<Connection>& line) {
    line = std::move(state.Given);
    return {};
}

// CONNECT=: the socket the door connected to the BBS.
bool ConnectStandsFor(int port) { return !CallerLine.Connect.empty() && IsSessionPort(port); }
Failure ConnectPresent(int) {
    ConnectAddress address;
    return ParseConnectAddress(CallerLine.Connect, address);
}
Failure OpenConnect(int, const LineCodes&, std::unique_ptr<Connection>& line) {
    return OpenConnectedLine(CallerLine.Connect, line);
}

// STDIO: standard input and output.
bool StdioStandsFor(int port) { return CallerLine.Stdio && IsSessionPort(port); }
Failure StdioPresent(int) { return StdioConnection::Present(); }
Failure OpenStdio(int port, const LineCodes& codes, std::unique_ptr<Connection>& line) {
    return StdioConnection::Open(codes, KeptFor(port, true), line);
}

// A DOOR32.SYS handle: an inherited socket or tty (STDIO goes first).
std::string HandleName() { return "handle " + std::to_string(CallerLine.Handle); }
bool HandleStandsFor(int port) { return !CallerLine.Stdio && CallerLine.Handle >= 0 && IsSessionPort(port); }
Failure HandlePresent(int) {
    struct stat info {};
    if (fstat(CallerLine.Handle, &info) == 0) return {};
    return SystemFailure("open", HandleName(), errno);
}
Failure OpenHandle(int port, const LineCodes& codes, std::unique_ptr<Connection>& line) {
    const int fd = CallerLine.Handle;
    if (IsSocketDescriptor(fd)) return SocketConnection::Inherit(fd, HandleName(), line);
    if (!isatty(fd)) return SystemFailure("open", HandleName(), errno);
    return DeviceConnection::Inherit(fd, HandleName(), codes, KeptFor(port, true), line);
}

// The tty device of the port's path: every port no other kind stands for.
bool PathStandsFor(int) { return true; }
Failure PathPresent(int port) {
    const std::string path = DevicePathOf(port);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return SystemFailure("open", path, errno);
    if (S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode)) return {};
    return OwnFailure("open", path, "not a terminal or socket");
}
Failure OpenPath(int port, const LineCodes& codes, std::unique_ptr<Connection>& line) {
    return DeviceConnection::OpenPath(DevicePathOf(port), codes, KeptFor(port, false), line);
}

// A kind of connection: which ports it stands for, whether one is there,
// and opening it.
struct ConnectionKind {
    bool (*StandsFor)(int port);
    Failure (*Present)(int port);
    Failure (*Open)(int port, const LineCodes& codes, std::unique_ptr<Connection>& line);
};

// The first row that stands for a port is its kind.
const ConnectionKind Kinds[] = {
    {GivenStandsFor, GivenPresent, OpenGiven},
    {ConnectStandsFor, ConnectPresent, OpenConnect},
    {StdioStandsFor, StdioPresent, OpenStdio},
    {HandleStandsFor, HandlePresent, OpenHandle},
    {PathStandsFor, PathPresent, OpenPath},
};

const ConnectionKind& KindOf(int port) {
    for (const ConnectionKind& kind : Kinds)
        if (kind.StandsFor(port)) return kind;
    return Kinds[std::size(Kinds) - 1];
}

// TELNET: the session's connection speaks telnet; the door offers its
// options unless the BBS negotiated them already.
bool TelnetApplies(int port) { return CallerLine.Telnet && IsSessionPort(port); }
std::unique_ptr<Connection> WrapTelnet(std::unique_ptr<Connection> below) {
    return std::make_unique<TelnetLayer>(std::move(below), CallerLine.TelnetNegotiated ? TelnetLink::Start::AsNegotiated
                                                                                      : TelnetLink::Start::Offer);
}

// RLOGIN= (a door server): the session's connection starts with an rlogin
// handshake and then carries plain bytes.
bool RloginApplies(int port) { return CallerLine.Rlogin && IsSessionPort(port); }
std::unique_ptr<Connection> WrapRlogin(std::unique_ptr<Connection> below) {
    return std::make_unique<RloginLayer>(std::move(below));
}

// A layer over the connection, innermost first.
struct ConnectionLayerKind {
    bool (*Applies)(int port);
    std::unique_ptr<Connection> (*Wrap)(std::unique_ptr<Connection> below);
};

const ConnectionLayerKind Layers[] = {
    {TelnetApplies, WrapTelnet},
    {RloginApplies, WrapRlogin},
};

}  // namespace

std::string DevicePathOf(int port) {
    if (IsSessionPort(port)) {
        if (CallerLine.Stdio) return {};
        if (!CallerLine.PortPath.empty()) return CallerLine.PortPath;
    }
    return "/dev/ttyS" + std::to_string(port - 1);
}

bool DevicePresent(int port) {
    state.OpenFailure = KindOf(port).Present(port);
    return !state.OpenFailure;
}

const Failure& DeviceOpenFailure() { return state.OpenFailure; }

std::unique_ptr<Connection> OpenConnection(int port, const LineCodes& codes) {
    std::unique_ptr<Connection> line;
    state.OpenFailure = KindOf(port).Open(port, codes, line);
    if (state.OpenFailure || !line) return nullptr;
    for (const ConnectionLayerKind& layer : Layers)
        if (layer.Applies(port)) line = layer.Wrap(std::move(line));
    return line;
}

void GiveSessionConnection(std::unique_ptr<Connection> connection) { state.Given = std::move(connection); }

void ResetDevices() { state = DeviceState{}; }
