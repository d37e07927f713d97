// Door start-up: the command tail, the configuration file's lines 1 to 4,
// the drop-file kind, the start values and the drop-file reader.
#pragma once

#include <string>
#include <string_view>

#include "door/command_tail.h"
#include "gatewright/door.h"

// DoorOpen (gatewright/door.h) leaves `ConfigFile` open at line 5.

// The steps of DoorOpen, in its order; the start-up check (lfall CHECK)
// takes the same ones, so it reads what a session would read.
//
// The session's start (its clock and the local windows), the tail taken
// apart and the caller's line chosen from it, the sysop's terminal opened
// (headless when `headless`, or when the caller is on standard I/O).
CommandTailParts BeginDoorStart(const std::string& commandTail, bool headless);
// The configuration file's name checked, its lines 1 to 4 read (the file left
// open at line 5), then ChooseDropFile with line 1. Ends the program with a
// start-up message when the file cannot be used.
void ReadDoorConfig(const CommandTailParts& tail);
// The drop file's path (DROP=, else `configLine1`) and kind (its name, or
// the kind keyword), the tail's other choices and the start values.
void ChooseDropFile(const CommandTailParts& tail, const std::string& configLine1);
// The drop-file reader of the kind: the caller read, the line opened.
void ReadDropFile();

// The door's two local windows: window 1, rows 1 to 23 (the main area),
// and window 2, rows 24 and 25 (the status area), both interpreting ANSI;
// window 1 is current.
void DefineDoorWindows();
