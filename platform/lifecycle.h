// How the program ends.
//
// Every end goes through `EndProgram`, which throws `ProgramEnd`; the
// program's entry catches it, runs the clean-up and returns the status, so
// every stack object is unwound. The clean-up (device settings and terminal
// modes put back) runs exactly once however the program ends: normal end, a
// fatal signal, SIGHUP, SIGTERM. A child program ending (the sysop's shell)
// never triggers it.
//
// SIGHUP is a carrier loss and SIGTERM a forced exit: the handlers only note
// the signal and wake the wait (self-pipe); the door acts on it from the
// wait, never inside a signal handler. SIGPIPE is ignored.
#pragma once

#include <termios.h>

struct ProgramEnd {
    int Status;
};

[[noreturn]] void EndProgram(int status);

// Installs the signal handlers and the exit-time clean-up. Called first.
void InstallProgramEnd();

// Clean-up routines, run once at program end in reverse order of
// registration.
void RegisterCleanup(void (*routine)());
void RunCleanupOnce();

// Terminal settings to put back with tcsetattr, also from a fatal signal
// handler (async-signal-safe). `fd` -1 removes nothing; call again with the
// same fd to replace.
void RegisterTerminalRestore(int fd, const termios& settings);
void ForgetTerminalRestore(int fd);

// File status flags (O_NONBLOCK) to put back with fcntl, also from a fatal
// signal handler: standard input and output are shared with the BBS.
void RegisterFlagsRestore(int fd, int flags);
void ForgetFlagsRestore(int fd);

// The self-pipe that signal handlers write to; the wait polls it.
int SignalWakeFd();
// Reads and clears what the handlers noted. Called by the wait.
void CollectSignals();
bool HangupReceived();     // SIGHUP seen: the carrier is lost
bool TerminateRequested(); // SIGTERM seen

// What the door does on SIGTERM, run from the wait once. Without one the
// program ends with status 0.
void SetTerminateHandler(void (*handler)());
// Forgets the signals noted and the terminate handler (for tests).
void ResetSignalsNoted();

// The platform's state as at program start, for tests run one after another
// in one process: signals noted, the wait, the clock, the closing lines. The
// clean-up list, the settings to restore and the signal pipe are the
// process's own and stay.
void ResetPlatformState();

// Runs that handler; ends the program with status 0 when there is none (or
// it returns). The wait calls it once, on the first SIGTERM it sees.
[[noreturn]] void RunTerminateHandler();
