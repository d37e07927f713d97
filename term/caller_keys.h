// Keys from the caller: one byte at a time from the driver's receive ring,
// with the carrier checked before every look at the line.
#pragma once

#include <string>

// The caller's next key, or empty. Cursor and function key sequences are
// dropped whole.
std::string RemoteKey();

// Bytes waiting from the caller (0 in local mode); the next one of them.
int RemoteCharsWaiting();
std::string RemoteReadChar();

// What the key reader keeps between keys.
struct CallerKeyState {
    // A byte read after an ESC that did not start a sequence: the next key.
    std::string HeldKey;
};
extern CallerKeyState CallerKeys;
void ResetCallerKeys();
