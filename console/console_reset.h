// The console as at program start, for tests run one after another in one
// process.
#pragma once

// Both windows undefined, the screen blank with its cursor at the top left,
// no local key queued, no screen saved. The sysop's terminal stays as it
// is.
void ResetConsoleState();
