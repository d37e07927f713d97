// Letting a closing line's output go out before its settings go back.
//
// Putting the settings back while bytes still wait would send the last of
// the goodbye at the old speed (a real UART holds a few kilobytes), or not
// at all. The close therefore waits, sleeping in the one wait, until the
// transmit ring is empty and, on a tty, the kernel's output queue
// (TIOCOUTQ) too; for at most about twice the time those bytes take at the
// device's speed, and never more than a few seconds, so a line that takes
// nothing (flow control held, a caller that stopped reading) cannot keep
// the door from ending. A line whose carrier is gone takes nothing more:
// what is queued is dropped at once.
#pragma once

#include <cstdint>

#include "serial/channel.h"

// The longest a close waits for its output, in milliseconds.
constexpr int64_t LongestDrainMs = 5000;

// How long `bytes` take at `bitsPerSecond` (ten bits a character), in
// milliseconds, rounded up.
int64_t SendingTimeMs(int64_t bytes, int bitsPerSecond);

// Waits for the channel's output as above. The channel stays open.
void DrainBeforeClose(Channel& channel);
