// The sysop's shell.
#pragma once

// Runs $SHELL (else /bin/sh) on the sysop's terminal with the mirror
// suspended, waits for it and redraws. Returns the shell's exit status
// (128 + signal when one ended it), -1 without a terminal. A shell that
// cannot be started gives 127 with `*startError` the reason (errno, else
// 0); what was typed at the terminal meanwhile is dropped.
int RunSysopShell(int* startError = nullptr);
// The shell RunSysopShell runs.
const char* SysopShellPath();
// Where the shell runs instead when the F5 came from elsewhere (a watcher
// runs it in its own terminal): the routine returns the shell's status, or
// ShellNotTaken when the F5 was not its own. nullptr: none.
constexpr int ShellNotTaken = -2;
void SetShellElsewhere(int (*run)());
