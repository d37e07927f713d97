// Local keys from the sysop's keyboard.
#pragma once

#include <deque>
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

// Where keys come from besides the queue: a routine that appends, without
// waiting, every key the terminal holds to the queue it is given. The
// screen mirror sets it while it reads the terminal (nullptr: none), so
// keys typed while nobody reads them (before the mirror starts, during the
// shell) stay with the terminal.
void SetLocalKeySource(void (*drain)(std::deque<std::string>& keys));
// The keyboard's routine for the program's wait: drains the terminal into
// the queue and says whether keys are queued.
bool LocalKeysWaiting();
// Forgets keys held in the queue (the terminal is going away; tests).
void ForgetLocalKeys();
