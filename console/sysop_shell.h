// The sysop's shell.
#pragma once

#include <cstdint>

#include "platform/failure.h"

// What ends the wait for a shell that runs elsewhere (a watcher's) before
// the shell ends: `Over` asked on every pass (the caller hung up), and the
// moment `DeadlineMs` in NowMs() terms (the caller's time is up; -1 none).
// The shell on the sysop's own terminal is waited for to its end all the
// same; the limit reached runs `Reached` once while it runs on.
struct ShellWaitLimit {
    bool (*Over)() = nullptr;
    int64_t DeadlineMs = -1;
    void (*Reached)() = nullptr;
};

// Runs $SHELL (else /bin/sh) on the sysop's terminal with the mirror
// suspended, waits for it and redraws. Returns the shell's exit status
// (128 + signal when one ended it), -1 without a terminal. A shell that
// cannot be started gives 127 (-1 when not even its start could be
// prepared), with `*startFailure` naming the shell ("start") and the
// system's reason; what was typed at the terminal meanwhile is dropped. A
// shell run elsewhere is waited for within `limit`, and gives ShellAbandoned
// when the limit ended the wait. The shell on the sysop's terminal is waited
// for in the door's wait; a SIGTERM or SIGHUP meanwhile hangs up its process
// group (killed after a short time) and gives ShellSignalled, with the
// terminal given back and the signal left for the next wait to act on.
int RunSysopShell(Failure* startFailure = nullptr, const ShellWaitLimit& limit = {});
// The shell RunSysopShell runs.
const char* SysopShellPath();
// Where the shell runs instead when the F5 came from elsewhere (a watcher
// runs it in its own terminal): the routine returns the shell's status, or
// ShellNotTaken when the F5 was not its own. nullptr: none.
constexpr int ShellNotTaken = -2;
constexpr int ShellAbandoned = -3;
constexpr int ShellSignalled = -4;
void SetShellElsewhere(int (*run)(const ShellWaitLimit& limit));
