// Line input with its housekeeping: status line, time warnings, idle limit,
// carrier watch, sysop keys, chat and the sysop's shell.
#pragma once

#include <string>
#include <string_view>

#include "term/key_reader.h"

// Shows the prompt and leaves the answer in DoorSession.InputText. Maximum
// length above 0 limits the answer, 0 is unlimited, -1 is a hot key.
void AskInput(std::string_view prompt, int lineFeeds, int maxLength, int colour);

// Warns at 5, 3 and 1 minutes left (once each) and ends the session when
// the time is up.
void TimeWarnings(double minutes);

// The echo of an accepted key and the erase of the last one, on both sides.
void EchoKey(const std::string& key);
void EraseLastChar();
