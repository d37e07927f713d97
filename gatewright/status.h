// Time accounting and the sysop's status area (rows 24 and 25).
#pragma once

#include <cstdint>

// Minutes left before `LogoffMinute`, counted on the session's clock so that
// a session running past midnight keeps the right value; never below 0.
float MinutesLeftNow();

// The moment the caller's time is up, in NowMs() terms (the door's clock).
int64_t TimeUpMs();

// Waits n whole seconds (sleeping), watching the carrier; a lost carrier
// ends the session through DoorClose.
void PauseSeconds(int seconds);

// Repaints the two status rows of the local screen; sends nothing.
void DrawStatusLine();
// The status line is drawn afresh the next time (for tests).
void ForgetStatusShown();

// Moves the cursor of window `CurrentWindow` (row, column rounded).
void LocalCursorTo(double row, double column);

// Prints blanks locally up to (not including) the given column.
void LocalPadTo(int column);
