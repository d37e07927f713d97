// DOOR32.SYS: eleven lines, one item a line, written by BBS packages that
// hand the door the caller's connection as an inherited handle.
//
//  1 comm type: 0 local, 1 serial (a tty descriptor), 2 telnet (a socket)
//  2 the handle: the descriptor number the door inherited
//  3 the line's speed            4 the BBS name
//  5 the caller's user number    6 the caller's real name
//  7 the caller's handle         8 the security level
//  9 minutes left               10 emulation: 0 ASCII, 1 ANSI, 2 AVATAR,
//                                  3 RIP, 4 MaxGfx (both shown as ANSI)
// 11 the node number
//
// The format has no write-back: the file is left as it was. A tty handle
// that is the door's own terminal makes the door run headless. On a telnet
// handle the telnet layer runs without offering again what the BBS has
// negotiated (TELNET on the command line makes the door offer its options;
// RAW turns the layer off for a socket that carries plain bytes).
#pragma once

#include <string>

void ReadDoor32Sys(const std::string& irqText, const std::string& addressText);
