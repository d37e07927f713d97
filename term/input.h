// Line input with its housekeeping: status line, time warnings, idle limit,
// carrier watch, sysop keys, chat and the sysop's shell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Shows the prompt and leaves the answer in DoorSession.InputText. Maximum
// length above 0 limits the answer, 0 is unlimited, -1 is a hot key.
void AskInput(std::string_view prompt, int lineFeeds, int maxLength, int colour);

void TimeWarnings(double minutes);

// Serves one extended local key (NUL + scan code); may move the idle
// deadline, given in whole seconds on the session clock.
void SysopKey(const std::string& key, int64_t& deadline);

// The caller's next key, or empty. Cursor and function key sequences are
// dropped whole.
std::string RemoteKey();

// What the key reader keeps between keys.
struct CallerKeyState {
    // A byte read after an ESC that did not start a sequence: the next key.
    std::string HeldKey;
};
extern CallerKeyState CallerKeys;
void ResetCallerKeys();

int RemoteCharsWaiting();
std::string RemoteReadChar();

void EchoKey(const std::string& key);
void EraseLastChar();
void ChatWrap();
void EraseBack(int column);
void CreditChatTime(int64_t startSecond);
