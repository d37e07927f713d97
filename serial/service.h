// The line's service routine.
//
// The transmit side hands the transmit ring to the device in whole writes:
// everything the ring holds in one write (two when it wraps round the ring's
// end), stopping at the first write the device takes only part of. On these
// devices the kernel's buffer plays the part of the UART's, so a byte handed
// to the kernel counts as sent. The ring is handed over when the program is
// about to wait for anything (every wait runs the service first), when it
// passes the high-water mark, when someone asks how much is queued, and when
// the line closes.
//
// The receive side reads only when poll() has said the device is readable:
// in the wait, or in a look without waiting that the read operations take
// when the ring holds less than they ask for. One read takes what the device
// holds up to the ring's room, so no read comes back empty. Bytes that
// arrive while the receive ring is full are read and dropped, and counted.
//
// The carrier is what the last service pass saw: a device that hangs up
// reports it to poll() (or fails a read or write), and a line with modem
// lines has them read on every pass. A held or closed port is left alone.
//
// The routine speaks to the line only through its connection
// (serial/connection.h), whatever kind it is; a layer such as telnet sits
// inside the connection, so the rings and everything above them see the
// caller's and the door's own bytes only, and the ring's counts and the
// whole-text rule of ComWrite stay those of the door's bytes. A connection
// that reports its peer gone is a hang-up.
#pragma once

#include "serial/channel.h"

// The transmit ring is handed to the device as soon as it holds this many
// bytes, without waiting for the program to wait.
constexpr int TransmitHighWater = RingSize / 2;

// One service pass of a channel: the transmit ring handed to the device,
// then the modem-status snapshot. No read. True when the line was found hung
// up just now.
bool ServiceChannel(Channel& channel);

// Hands the transmit ring to the device (no modem status).
void TransmitChannel(Channel& channel);

// Looks without waiting whether the device has bytes and reads them if so.
// True when new bytes were stored or the line was found hung up just now.
bool LookForInput(Channel& channel);

// Takes the modem-status snapshot. The change bits stay set until
// ComModemBits has reported them.
void TakeModemStatus(Channel& channel);

// Services every open channel; true when any of them stored bytes or hung
// up since the previous call, here or in a kick of an operation.
bool ServiceAllChannels();

// Makes the lines part of the program's wait (platform/wait.h), once: every
// wait services them before and after it sleeps, sleeps on their devices
// (input unless held, output while bytes wait to be sent), reads a device
// that poll() reports readable and marks a line whose device reports a
// hang-up.
void ServeLinesInWait();
