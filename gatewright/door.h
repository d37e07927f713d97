// Opening and closing the door: what a door's main() calls.
//
// RunDoor is the whole life of a door program: the program's end and
// signals installed, the command tail read (configuration file, drop-file
// kind, line), the caller's line opened and `DoorSession` filled, then the
// door's own code, then the closing (goodbye, drop file written back, line
// closed). It returns the exit status for main() to return: 0, or 1 when a
// failure was reported during the run (gatewright/failure_report.h).
//
//     int main(int argc, char** argv) { return RunDoor(argc, argv, MyDoor); }
#pragma once

#include <string>

int RunDoor(int argc, char** argv, void (*door)());

// Starts the door from the command tail (the program's arguments joined by
// blanks). Returns with `DoorSession` filled, the caller's line open for a
// remote caller and the configuration file open at line 5, or ends the
// program with a start-up message.
void DoorOpen(const std::string& commandTail);

// The single end of every session that got past start-up: the goodbye, the
// drop file written back, the line closed, exit status 0 (1 when a failure
// was reported during the run, a write-back that failed). Never returns: the
// session's end unwinds to RunDoor. Time up, a lost carrier, the idle limit
// and the sysop's F8 end the session the same way from inside the input.
[[noreturn]] void DoorClose();
