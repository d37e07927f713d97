// Opening the sysop's terminal: the controlling terminal, its modes saved
// so that they come back however the program ends, its keyboard and screen
// mirror wired into the program's one wait; and the console bell.
#pragma once

#include <termios.h>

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

// The console bell: the terminal's bell `times` times, with a short pause
// between two bells so the terminal does not run them together.
void ConsoleBell(int times);
// Told of every bell of ConsoleBell, also when the door runs headless (a
// watcher rings it on its own terminal). nullptr: nobody.
void SetBellListener(void (*listener)());

// Internal to the console library:

// The sysop's terminal, -1 when the door runs headless.
int SysopTerminalFd();
// The terminal's own settings, as found when it was opened.
const termios& SysopTerminalSettings();

// Registers StopScreenMirror as a clean-up routine, once.
void StopScreenMirrorAtEnd();

// The line end to write on the terminal in its present modes: "\n" when
// the terminal adds the carriage return itself, else "\r\n".
const char* TerminalLineEnd(int fd);
