// How the program ends (first body).
#include "serial/lifecycle.h"

void EndProgram(int status) { throw ProgramEnd{status}; }
void InstallProgramEnd() {}
void RegisterCleanup(void (*)()) {}
void RunCleanupOnce() {}
void RegisterTerminalRestore(int, const termios&) {}
void ForgetTerminalRestore(int) {}
int SignalWakeFd() { return -1; }
void CollectSignals() {}
bool HangupReceived() { return false; }
bool TerminateRequested() { return false; }
void SetTerminateHandler(void (*)()) {}
