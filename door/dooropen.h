// Door start-up: the command tail, the configuration file's lines 1 to 4,
// the drop-file kind, the start values and the drop-file reader.
#pragma once

#include <string>
#include <string_view>

#include "door/command_tail.h"
#include "door/textfile.h"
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

// The local-mode reader: asks the person at the sysop's terminal for a name
// and the ANSI choice.
void LocalLogin();

// What the start-up leaves for the rest of the session.
struct DoorStartState {
    // The configuration file, left open at line 5 for the game.
    TextFile ConfigFile;
    // The "IRQ=" and "ADDR=&H" tokens cut from the command tail (each whole,
    // or empty), handed to the drop-file reader.
    std::string IrqToken;
    std::string AddressToken;
    // The drop-file line the data bits came from, for the message when the
    // line cannot open with them; 0 when the kind has no such line.
    int DataBitsLine = 0;
    // "RAW": a DOOR32.SYS socket carries plain bytes (no telnet layer).
    bool RawSocket = false;
    // "ALIAS": the caller's name is DOOR32.SYS line 7 (the handle the
    // caller goes by on the board) instead of line 6 (the real name).
    bool AliasName = false;
};
extern DoorStartState DoorStart;

// Puts DoorStart back to program start (the file closed).
void ResetDoorStart();
