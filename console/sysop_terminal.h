// Opening the sysop's terminal: the controlling terminal, its modes saved
// so that they come back however the program ends, its keyboard and screen
// mirror wired into the program's one wait.
#pragma once

#include <string>

// Opens /dev/tty for the sysop. With `headless` set, or when no terminal can
// be opened, the door runs headless and this returns false.
bool OpenSysopTerminal(bool headless);
bool SysopTerminalPresent();
// Whether `fd` is the sysop's terminal itself (the same device): a caller's
// line handed over on it leaves the sysop no terminal of their own.
bool IsSysopTerminal(int fd);
// Test seam: the same with a given terminal device in place of /dev/tty;
// false when it cannot be opened or is not a terminal.
bool OpenSysopTerminalPath(const std::string& path);
// The mirror stopped, the terminal's modes put back and the terminal
// closed; the door is headless afterwards (also a test seam).
void CloseSysopTerminal();
