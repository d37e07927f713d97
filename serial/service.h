// The line's service routine.
//
// It moves bytes between a channel's device and its rings with
// non-blocking reads and writes, as many as the device gives or takes (up
// to the ring's room), and takes the modem-status snapshot. A held or
// closed port is left alone. Bytes that arrive while the receive ring is
// full are read and dropped, and counted.
//
// On a telnet connection the telnet link sits between the device and the
// rings: what is read goes through it before the receive ring, so the ring
// and everything above it see the caller's bytes only, and the door's bytes
// are escaped as they leave the transmit ring, so the ring's counts and the
// whole-text rule of ComWrite stay those of the door's own bytes. The peer
// closing the connection, or the link failing, is a hang-up.
#pragma once

#include "serial/channel.h"

// Services one channel. True when new bytes were stored in the receive ring
// or the line was found hung up just now.
bool ServiceChannel(Channel& channel);

// Takes the modem-status snapshot. The change bits stay set until
// ComModemBits has reported them.
void TakeModemStatus(Channel& channel);

// Services every open channel; true when any of them stored bytes or hung
// up since the previous call, here or in a kick of an operation.
bool ServiceAllChannels();

// True while an open, unheld line has bytes in its transmit ring (or the
// telnet wire) that the device has not taken yet (the wait then wakes every
// 2 ticks).
bool TransmitPending();

// The 2-tick service interval in milliseconds (2 x 55 ms).
constexpr int ServiceIntervalMs = 110;

// Makes the lines part of the program's wait (platform/wait.h), once: every
// wait services them before and after it sleeps, sleeps on their devices
// (input unless held, output while bytes wait to be sent), at most
// ServiceIntervalMs while bytes wait, and marks a line whose device reports
// a hang-up.
void ServeLinesInWait();
