// How the program ends.
//
// Every end goes through `EndProgram`, which throws `ProgramEnd`; the
// program's entry catches it, runs the clean-up and returns the status, so
// every stack object is unwound. The clean-up (device settings and terminal
// modes put back) runs exactly once however the program ends: normal end, a
// fatal signal, SIGHUP, SIGTERM. A child program ending (the sysop's shell)
// never triggers it.
//
// SIGTERM and SIGHUP (the sysop's terminal or the BBS hanging up) ask the
// door to close in order: the handlers only note the signal and wake the
// wait (self-pipe); the wait runs the terminate handler, never inside a
// signal handler. A lost carrier is the line's own report. SIGPIPE is
// ignored.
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

// A file the fatal-signal handler removes (a temporary file not yet renamed
// into place); at most a few at once, each path shorter than 4096 bytes.
// Forget it once it is renamed or removed.
void RegisterRemovalAtFatalSignal(const char* path);
void ForgetRemovalAtFatalSignal(const char* path);

// The self-pipe that signal handlers write to; the wait polls it.
int SignalWakeFd();
// Reads and clears what the handlers noted. Called by the wait.
void CollectSignals();
bool HangupReceived();     // SIGHUP seen
bool TerminateRequested(); // SIGTERM seen

// What the door does on SIGTERM or SIGHUP, run from the wait once. Without one the
// program ends with status 0.
void SetTerminateHandler(void (*handler)());
// Forgets the signals noted and the terminate handler (for tests).
void ResetSignalsNoted();

// Runs that handler; ends the program with status 0 when there is none (or
// it returns). The wait calls it once, on the first SIGTERM or SIGHUP it
// sees.
[[noreturn]] void RunTerminateHandler();
