// The driver's two channels and what each holds while a port uses it.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>

#include "serial/modem_watch.h"
#include "serial/ring.h"
#include "serial/telnet_link.h"

// The device behind an open port: a tty (real serial, USB serial, the slave
// side of a pseudo-terminal) or standard input and output.
struct LineDevice {
    int ReadFd = -1;
    int WriteFd = -1;
    bool OwnsFd = false;         // opened by us (closed at close); not for STDIO or a handle
    bool IsSocket = false;       // written with send(), no termios
    bool HasModemLines = false;  // TIOCMGET works: DCD is a real line
    bool TermiosSaved = false;
    termios Saved{};             // as found, put back at close (HUPCL left clear)
    int SavedModemLines = 0;     // TIOCM_* bits as found
    bool FlagsSaved = false;     // STDIO, a handle: file status flags as found
    int SavedReadFlags = 0;
    int SavedWriteFlags = 0;
    bool HungUp = false;         // the other side went away (or the carrier dropped)
    // On a line with modem lines: the thread that sees DCD drop while the
    // door sleeps; its pipe is one of the wait's descriptors.
    std::unique_ptr<ModemWatch> Watch;
};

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
    LineDevice Device;
    ByteRing Rx;
    ByteRing Tx;
    // On a telnet connection, the protocol between the device and the rings:
    // the rings hold the door's and the caller's bytes only.
    std::unique_ptr<TelnetLink> Telnet;
};

// True while bytes wait to be sent: in the transmit ring, or escaped for
// the telnet wire and not taken by the device yet.
bool TransmitWaiting(const Channel& channel);
// How many: the ring's bytes plus the telnet wire's.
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
