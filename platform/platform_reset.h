// The platform's state as at program start, for tests run one after another
// in one process.
#pragma once

// Signals noted, the wait, the clock, the closing lines. The clean-up list,
// the settings to restore and the signal pipe are the process's own and
// stay.
void ResetPlatformState();
