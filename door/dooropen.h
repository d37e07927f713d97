// Door start-up: the command tail, the configuration file's lines 1 to 4,
// the drop-file kind, the start values and the drop-file reader.
#pragma once

#include <string>
#include <string_view>

#include "door/textfile.h"

// The program's arguments joined by single blanks.
std::string CommandTail(int argc, char** argv);

// Starts the door. Returns with `DoorSession` filled, the caller's line open
// for a remote caller and `ConfigFile` open at line 5, or ends the program
// with a start-up message.
void DoorOpen(const std::string& commandTail);

// The door's two local windows: window 1, rows 1 to 23 (the main area),
// and window 2, rows 24 and 25 (the status area), both interpreting ANSI;
// window 1 is current.
void DefineDoorWindows();

// The local-mode reader: asks the person at the sysop's terminal for a name
// and the ANSI choice.
void LocalLogin();

// The configuration file, left open at line 5 for the game.
extern TextFile ConfigFile;

// The "IRQ=" and "ADDR=&H" tokens cut from the command tail (each whole, or
// empty), handed to the drop-file reader.
extern std::string IrqToken;
extern std::string AddressToken;

// -1 when anything of that name exists, else 0.
void FileExists(const std::string& path, int& exists);
// The text without leading and trailing blanks.
std::string TrimBoth(std::string_view text);
// The text with characters first..last (1-based, inclusive) removed.
std::string CutRange(std::string_view text, int first, int last);
