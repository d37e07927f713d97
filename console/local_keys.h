// Local keys from the sysop's keyboard.
#pragma once

#include <string>
#include <string_view>

// Local keys, read without waiting: "" when none, one character, or for
// F3 F4 F5 F7 F8 F10 Alt-X Alt-N a NUL followed by the key's scan code.
std::string LocalKey();
bool LocalKeyPending();
// Takes `key` out of the queue, wherever it stands, leaving the other keys
// in their order; false when it is not queued. For a wait that serves one
// key (the sysop's F8) but must not eat keys meant for the next prompt.
bool TakeLocalKey(std::string_view key);
// Keys (already decoded: plain characters, or NUL + scan code) that
// LocalKey hands out before anything from the terminal: a watcher's keys
// (lfall-watch), and scripted keys in tests.
void QueueLocalKeys(std::string_view keys);

// Internal to the console library:

// Drains every key ncurses holds into the local key queue.
void DrainTerminalKeys();
// The keyboard's routine for the program's wait: drains the terminal into
// the queue and says whether keys are queued. The wait is given the
// terminal only while the mirror reads it, so keys typed while nobody reads
// them (before the mirror starts, during the shell) never keep it awake.
bool LocalKeysWaiting();
// Forgets keys held in the queue (the terminal is going away; tests).
void ForgetLocalKeys();
