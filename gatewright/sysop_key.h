// The sysop's keys and chat: served by the library while a door waits for
// the caller (AskInput, gatewright/input.h), from the local keyboard or a
// watcher's terminal only; nothing the caller sends reaches them. A door
// needs no code of its own for any of them:
//   F8     the caller goes back to the BBS (the door closes)
//   F3     printer flag on/off       F4  page bell on/off
//   F7     caller alarm on/off       F5  a shell for the sysop
//   Alt-X  exit to DOS on/off        Alt-N  sysop next on/off
//   F10    chat with the caller, ended with ESC; the chat's minutes are
//          given back to the caller
// The status rows (gatewright/status.h) show the flags.
#pragma once

#include <cstdint>
#include <string>

// Serves one extended local key (NUL + scan code); may move the idle
// deadline, given in whole seconds on the session clock.
void SysopKey(const std::string& key, int64_t& deadline);
