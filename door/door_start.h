// What the start-up leaves for the rest of the session: the configuration
// file open at line 5 and the tokens and choices the drop-file readers and
// the line's opening take from the command tail.
#pragma once

#include <string>

#include "door/textfile.h"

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
