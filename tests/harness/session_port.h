// The serial driver's tests in the session's place: the driver asks the
// session which port is its own (the one a given connection, the caller's
// line, telnet or rlogin stands for), and these tests name it.
#pragma once

#include "serial/line.h"

// Makes `port` the session's port until the next call (0: none).
inline void StandInSessionPort(int port) {
    static int current = 0;
    current = port;
    SetSessionPortRoutine([] { return current; });
}
