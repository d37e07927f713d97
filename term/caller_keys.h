// Keys from the caller: bytes from the driver's receive ring made keys by
// the key reader, with the carrier checked before every look at the line.
#pragma once

#include <string>

#include "term/key_reader.h"

// The caller's next key, or empty. Cursor and function key sequences are
// dropped whole; so are ESC and a letter. Empty too after a ring's worth of
// bytes that made no key, with more waiting: then RemoteKeysLeft() is true
// until the next call.
std::string RemoteKey();
bool RemoteKeysLeft();

// Bytes waiting from the caller (0 in local mode); the next one of them.
int RemoteCharsWaiting();
std::string RemoteReadChar();

// What the key reader keeps between keys: keys read from the line and not
// handed out yet, and the reader in the middle of a sequence or character.
struct CallerKeyState {
    std::string ReadyKeys;
    CallerKeyReader Reader;
    bool ReaderUtf8 = false;  // the character set the reader was made for
    bool BytesLeft = false;   // the last RemoteKey stopped with bytes waiting
};
extern CallerKeyState CallerKeys;
void ResetCallerKeys();
