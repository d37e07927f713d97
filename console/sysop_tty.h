// The sysop's terminal as the console's units share it: its descriptor and
// the settings it had when it was opened. console/sysop_terminal opens and
// closes it; the mirror, the plain console, the shell and the bell use it.
// Internal to the console library.
#pragma once

#include <termios.h>

#include "platform/unique_fd.h"

// The sysop's terminal, -1 when the door runs headless.
int SysopTerminalFd();
// The terminal's own settings, as found when it was opened.
const termios& SysopTerminalSettings();

// Keeps `terminal` as the sysop's terminal, with the settings found on it.
void KeepSysopTerminal(UniqueFd terminal, const termios& settings);
// Closes the terminal kept; the door is headless afterwards.
void ForgetSysopTerminal();

// The line end to write on the terminal in its present modes: "\n" when
// the terminal adds the carriage return itself, else "\r\n".
const char* TerminalLineEnd(int fd);
