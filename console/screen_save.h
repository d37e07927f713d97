// The text screen saved to a file and loaded back, around the sysop's shell.
#pragma once

#include "platform/failure.h"

// Saves the text screen to GW40.BSV in the current directory (header 0xFD,
// the windows' video segment, offset 0, length 4000, then the 4000 bytes),
// keeping a copy in memory, and loads that copy back, deleting the file
// when it is still the one saved (nodes sharing a directory share the
// name). The file is put in place by a rename, never written through a
// link. A failure names the operation and the file; a save whose file
// failed still keeps its copy.
Failure SaveScreen();
Failure RestoreScreen();

// No screen saved, as at program start.
void ResetScreenSave();
