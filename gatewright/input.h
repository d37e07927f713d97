// Line input with its housekeeping: status line, time warnings, idle limit,
// carrier watch, sysop keys, chat and the sysop's shell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Shows the prompt and leaves the answer in DoorSession.InputText. Maximum
// length above 0 limits the answer, 0 is unlimited, -1 is a hot key.
void AskInput(std::string_view prompt, int lineFeeds, int maxLength, int colour);

// The time warnings and the end of a caller's time are in
// gatewright/codes.h (TimeWarnings, part of every coloured text's time
// check); the moment the time is up in gatewright/status.h (TimeUpMs).

// The echo of an accepted key and the erase of the last one, on both sides.
void EchoKey(const std::string& key);
void EraseLastChar();
