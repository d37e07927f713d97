// In-process fixtures share this: the door library put back to its state at
// program start between tests, so no test sees what the one before left.
#pragma once

#include <string>

#include "door/library_reset.h"

// ResetDoorLibrary, then the door's two windows as the start-up defines them.
void StartDoorLibrary();

// The closing lines kept so far, each ended with "\n", read back through a
// pipe (and so forgotten).
std::string ClosingLinesWritten();
