// The sysop's shell.
#pragma once

// Runs $SHELL (else /bin/sh) on the sysop's terminal with the mirror
// suspended, waits for it and redraws. Returns the shell's exit status.
int RunSysopShell();
