// The ncurses mirror of the text screen on the sysop's terminal. Started on
// the first refresh after the plain console is done; the wait refreshes it
// before it sleeps. While it draws, it reads the terminal's keys into the
// local key queue (console/local_keys.h). When it stops, the closing lines
// (platform/closing_lines.h) are written to the terminal (or standard
// error).
#pragma once

void StartScreenMirror();
void RefreshScreenMirror();
void SuspendScreenMirror();  // terminal back to its own modes (for the shell)
void ResumeScreenMirror();   // ncurses back, whole screen redrawn
void StopScreenMirror();     // modes put back; runs once at program end

// Internal to the console library:

// True while the ncurses mirror is drawing (started, not suspended, not
// stopped); keys are read through ncurses only then.
bool ScreenMirrorActive();

// Registers StopScreenMirror as a clean-up routine, once.
void StopScreenMirrorAtEnd();
