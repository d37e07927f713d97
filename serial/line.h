// What the session's port number stands for on Linux.
//
// By default port N is the tty device /dev/ttyS<N-1>. "PORT=<path>" on the
// command line makes the session's port that device instead (any tty: real
// serial, USB serial, or the slave side of a pseudo-terminal). "STDIO" puts
// the caller on standard input and output, as Linux BBS packages run native
// doors over a pseudo-terminal or a socket. A DOOR32.SYS drop file names a
// descriptor the door inherited instead. The drop file's port number is
// still read and written back unchanged. "CONNECT=<host>:<port>" makes it
// a connection the door opens to the BBS (serial/connect_connection.h).
// "TELNET" says the session's
// connection speaks telnet (a raw TCP connection handed over as it is).
#pragma once

#include <string>

#include "platform/failure.h"

struct CallerLineChoice {
    std::string PortPath;  // from PORT=, case kept; empty for the default
    bool Stdio = false;    // from STDIO
    bool Telnet = false;   // from TELNET: the session's port speaks telnet
    // The BBS has negotiated the telnet options already: the door offers none.
    bool TelnetNegotiated = false;
    // From RLOGIN= (a door server): the session's port starts with an rlogin
    // handshake and then carries plain bytes.
    bool Rlogin = false;
    // A descriptor the door inherited for the session's port (a DOOR32.SYS
    // handle: a tty or a connected socket), -1 for none. Left open at close:
    // it belongs to the BBS.
    int Handle = -1;
    // The BBS locked the port's speed (DOOR.SYS line 5): the device keeps
    // the speed it has, whatever the session's rate says.
    bool KeepSpeed = false;
    // From CONNECT=<host>:<port>, as typed; empty for none.
    std::string Connect = {};
};

extern CallerLineChoice CallerLine;

// Which port is the session's (the one PORT= and STDIO stand for): the
// level that holds the session supplies the routine. Without one no port is.
void SetSessionPortRoutine(int (*sessionPort)());
int SessionPortOfLine();

// The command line names the caller's line itself (STDIO, CONNECT=): it is
// the session's port, remote, whatever the drop file says.
bool CallerLineIsNamed();

// What a DOOR32.SYS handle must be.
enum class HandleKind { Terminal, Socket };

// No failure when `fd` is an open descriptor of that kind (a terminal; a
// connected stream socket). Else the failure names "handle <fd>" and its
// reason says what it is instead, ending in the system's reason where
// there is one: "is not open: Bad file descriptor", "is not a terminal:
// Inappropriate ioctl for device".
Failure CheckInheritedHandle(int fd, HandleKind kind);

// True when the caller's line has no line rate of its own (a pseudo-terminal,
// a socket, standard input and output): any speed the drop file gives opens.
bool CallerLineIgnoresSpeed();
