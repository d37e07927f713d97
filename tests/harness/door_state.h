// In-process fixtures share this: the door library put back to its state at
// program start between tests, so no test sees what the one before left.
#pragma once

// The session record and the close guard, the driver and the choice of the
// caller's line, the system clock, queued local keys, both windows and the
// text screen.
void ResetDoorLibrary();

// ResetDoorLibrary, then the door's two windows as the start-up defines them.
void StartDoorLibrary();
