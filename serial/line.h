// What the session's port number stands for on Linux.
//
// By default port N is the tty device /dev/ttyS<N-1>. "PORT=<path>" on the
// command line makes the session's port that device instead (any tty: real
// serial, USB serial, or the slave side of a pseudo-terminal). "STDIO" puts
// the caller on standard input and output, as Linux BBS packages run native
// doors over a pseudo-terminal or a socket. The drop file's port number is
// still read and written back unchanged. "TELNET" says the session's
// connection speaks telnet (a raw TCP connection handed over as it is).
#pragma once

#include <string>

struct CallerLineChoice {
    std::string PortPath;  // from PORT=, case kept; empty for the default
    bool Stdio = false;    // from STDIO
    bool Telnet = false;   // from TELNET: the session's port speaks telnet
    // The BBS has negotiated the telnet options already: the door offers none.
    bool TelnetNegotiated = false;
};

extern CallerLineChoice CallerLine;

// Which port is the session's (the one PORT= and STDIO stand for): the
// level that holds the session supplies the routine. Without one no port is.
void SetSessionPortRoutine(int (*sessionPort)());
int SessionPortOfLine();

// True when the caller's line has no line rate of its own (a pseudo-terminal,
// a socket, standard input and output): any speed the drop file gives opens.
bool CallerLineIgnoresSpeed();
