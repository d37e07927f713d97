// Which connection a port number stands for, one row a kind, and the
// layers on top of it.
//
// The session's port is the connection made in code
// (GiveSessionConnection), the socket CONNECT= connected, standard input and
// output with STDIO, or the DOOR32.SYS handle the door inherited; every
// port else is the tty device of its path:
// PORT=<path> for the session's port, /dev/ttyS<N-1> for port N. On the
// session's connection, TELNET puts the telnet layer on, RLOGIN= the rlogin
// layer.
#pragma once

#include <memory>
#include <string>

#include "platform/failure.h"
#include "serial/connection.h"
#include "serial/terminal_line.h"

// The device path of a port: PORT=<path> for the session's port, else
// /dev/ttyS<N-1>. Empty for the session's port on STDIO.
std::string DevicePathOf(int port);

// Whether the port has a connection the driver could open: an existing
// character device or socket, standard input and output for the STDIO line,
// an open inherited handle, a connection given in code.
bool DevicePresent(int port);

// Why the last DevicePresent or OpenConnection found no usable connection:
// the device ("/dev/ttyS0", "standard input") and the system's reason, as
// in "/dev/ttyS0: No such file or directory". Empty after a success.
const Failure& DeviceOpenFailure();

// Opens the port's connection non-blocking at the line settings, with its
// layers; saves what it changes. nullptr (ComOpen's -9) when it cannot be
// opened or is neither a terminal nor a socket (nor, for STDIO, a pipe).
std::unique_ptr<Connection> OpenConnection(int port, const LineCodes& codes);

// Makes `connection` the session's port for its next open (a test's fake,
// a connection a server accepted), before any other kind. It is used once;
// nullptr forgets one not used yet.
void GiveSessionConnection(std::unique_ptr<Connection> connection);

// The connection given and the last open's failure forgotten, as at
// program start.
void ResetDevices();
