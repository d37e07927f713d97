// The driver's two channels and what each holds while a port uses it.
#pragma once

#include <cstdint>
#include <memory>

#include "serial/connection.h"
#include "serial/ring.h"

struct Channel {
    bool InUse = false;
    int Port = 0;
    bool Open = false;
    bool Held = false;
    int SpeedCode = 0;
    int Parity = 0;
    int StopBits = 0;
    int DataBits = 0;
    int Sent = 0;
    int Overflows = 0;
    unsigned char ModemStatus = 0;  // the 8250 modem-status layout, bit 7 DCD
    // Bytes were stored (or the line hung up) since the wait last said so:
    // a kick outside the wait must not leave the wait asleep over them.
    bool InputNoted = false;
    // The other side went away (or the carrier dropped): the line is left
    // out of the wait and takes nothing more.
    bool HungUp = false;
    // The caller's connection while the port is open, with its layers: the
    // rings hold the door's and the caller's bytes only.
    std::unique_ptr<Connection> Line;
    ByteRing Rx;
    ByteRing Tx;
};

// True while bytes wait to be sent: in the transmit ring, or held by the
// connection (a layer's wire) and not taken by the device yet.
bool TransmitWaiting(const Channel& channel);
// How many: the ring's bytes plus the connection's.
int TransmitWaitingCount(const Channel& channel);

constexpr int ChannelCount = 2;
extern Channel Channels[ChannelCount];

// The channel of an assigned port, or nullptr.
Channel* ChannelOfPort(int port);

// Step of every operation but ComSetPort and ComPs2Ports: checks the port
// number (-1) and gives the port the first free channel (-26) if its device
// is present (-9). Returns the channel, or nullptr with the status set.
Channel* LookupChannel(int port, int16_t& status);

// Gives an assignment made by a failed open back.
void ReleaseChannel(Channel& channel);
