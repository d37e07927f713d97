// The ncurses mirror of the text screen on the sysop's terminal. Started on
// the first refresh after the plain console is done; the wait refreshes it
// before it sleeps. When it stops, the closing lines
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

// True when the sysop's terminal is in a UTF-8 locale: it shows CP437 as
// Unicode and its keys arrive as UTF-8 characters.
bool ScreenMirrorUnicode();

// The next refresh draws the whole screen (after a terminal resize).
void RedrawWholeMirror();
