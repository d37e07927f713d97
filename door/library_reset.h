// The door library put back to its state at program start, for in-process
// tests that run it more than once.
#pragma once

// Every module's state: the session record, the start-up's and the closing's,
// the drop-file readers', the failures reported, the key reader's and the output sink; the driver
// and the choice of the caller's line; the platform's (signals noted, the
// wait, the clock, the closing lines); queued local keys, both windows and
// the text screen; the watch socket, closed.
void ResetDoorLibrary();
