// What the parts of the sysop's terminal share. Internal to the console
// library.
#pragma once

#include <termios.h>

// The sysop's terminal, -1 when the door runs headless.
int SysopTerminalFd();
// The terminal's own settings, as found when it was opened.
const termios& SysopTerminalSettings();

// True while the ncurses mirror is drawing (started, not suspended, not
// stopped); keys are read through ncurses only then.
bool ScreenMirrorActive();

// Registers StopScreenMirror as a clean-up routine, once.
void StopScreenMirrorAtEnd();

// Drains every key ncurses holds into the local key queue.
void DrainTerminalKeys();
// The keyboard's routine for the door's wait: drains the terminal into the
// queue and says whether keys are queued. The wait is given the terminal
// only while the mirror reads it, so keys typed while nobody reads them
// (before the mirror starts, during the shell) never keep it awake.
bool LocalKeysWaiting();
// Forgets keys held in the queue (the terminal is going away).
void ForgetLocalKeys();

// The next refresh draws the whole screen (after a terminal resize).
void RedrawWholeMirror();

// The line end to write on the terminal in its present modes: "\n" when
// the terminal adds the carriage return itself, else "\r\n".
const char* TerminalLineEnd(int fd);
