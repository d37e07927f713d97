// The window's ANSI interpreter: a three-state machine (normal, after ESC,
// reading parameters) that acts on the window record and the text screen
// and does no I/O. Internal to the console library.
#pragma once

#include <cstdint>

#include "console/window_record.h"

// Runs one byte through the window's ANSI interpreter; true when the byte
// is to be stored as a character.
bool AnsiInterpret(WindowRecord& w, uint8_t byte);
