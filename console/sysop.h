// The sysop's terminal: where the text screen is shown, where local keys
// come from, where the plain start-up console and the sysop's shell run.
//
// It is the controlling terminal (/dev/tty), never standard output, so the
// caller can be on standard input and output. Without one (no controlling
// terminal, or the caller owns it) the door runs headless: the text screen
// is kept in memory, nothing is drawn and no local key ever arrives.
#pragma once

#include <string>
#include <string_view>

// Opens /dev/tty for the sysop. With `headless` set, or when no terminal can
// be opened, the door runs headless and this returns false.
bool OpenSysopTerminal(bool headless);
bool SysopTerminalPresent();
// Test seam: the same with a given terminal device in place of /dev/tty;
// false when it cannot be opened or is not a terminal.
bool OpenSysopTerminalPath(const std::string& path);
// Test seam: the mirror stopped, the terminal's modes put back and the
// terminal closed; the door is headless afterwards.
void CloseSysopTerminal();

// The plain console used before the screen mirror starts: start-up messages
// and the local log-in. Colour is a PC colour number 0-15. Without a sysop
// terminal the lines go to standard error and reading gives end of input.
void PlainClear();
void PlainPrintLine(std::string_view text, int colour);
void PlainPrint(std::string_view text, int colour);
// Reads one line (without its end); false when there is no terminal to ask
// on or the input ended.
bool PlainReadLine(std::string& line);

// The ncurses mirror of the text screen. Started on the first refresh after
// the plain console is done; the wait loop refreshes it before it sleeps.
void StartScreenMirror();
void RefreshScreenMirror();
void SuspendScreenMirror();  // terminal back to its own modes (for the shell)
void ResumeScreenMirror();   // ncurses back, whole screen redrawn
void StopScreenMirror();     // modes put back; runs once at program end

// The closing lines (platform/closing_lines.h) are written to the sysop's
// terminal (or standard error) when the mirror stops.

// Local keys, read without waiting: "" when none, one character, or for
// F3 F4 F5 F7 F8 F10 Alt-X Alt-N a NUL followed by the key's scan code.
std::string LocalKey();
bool LocalKeyPending();
// Test seam: keys (already decoded: plain characters, or NUL + scan code)
// that LocalKey hands out before anything from the terminal.
void QueueLocalKeys(std::string_view keys);

// The console bell: the terminal's bell `times` times.
void ConsoleBell(int times);

// Runs $SHELL (else /bin/sh) on the sysop's terminal with the mirror
// suspended, waits for it and redraws. Returns the shell's exit status.
int RunSysopShell();
