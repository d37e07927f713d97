// The Linux device behind a port: which device a port number names, opening
// it at the line settings, putting it back as found, and its modem lines.
#pragma once

#include <termios.h>

#include <string>

#include "serial/channel.h"

// The device path of a port: PORT=<path> for the session's port, else
// /dev/ttyS<N-1>. Empty for the session's port on STDIO.
std::string DevicePathOf(int port);

// Whether the port has a device the driver could open: an existing
// character device or socket, or standard input for the STDIO line.
bool DevicePresent(int port);

// Why the last DevicePresent or DeviceOpen found no usable device: the
// device ("/dev/ttyS0", "standard input") and the system's reason, as in
// "/dev/ttyS0: No such file or directory". Empty after a success.
const std::string& DeviceOpenProblem();

// What of the settings as found the line keeps.
struct KeptSettings {
    // CLOCAL as found: a line the BBS hands over (standard I/O, a DOOR32.SYS
    // handle) keeps its hang-up behaviour, so the BBS still sees one.
    bool Clocal = false;
    // The speed as found: the BBS locked the port's speed.
    bool Speed = false;
};

// The raw line settings for the codes, built on the settings as found:
// no echo, no line editing, no translation; data bits, parity (0 none,
// 1 odd, 2 even, 3 mark, 4 space) and stop bits from the codes; receiver on;
// modem lines ignored for open and read (CLOCAL: the carrier is read from
// DCD, the modem watch sees it drop) unless `kept` says otherwise; HUPCL
// cleared so that closing leaves DTR as it is.
termios LineSettings(const termios& found, int speedCode, int parity, int stopBits, int dataBits,
                     KeptSettings kept = {});

// Opens the port's device non-blocking at the line settings (for the
// session's port: standard input and output with STDIO, or the inherited
// DOOR32.SYS handle); saves what it changes. 0, or -9 when the device cannot be opened or is neither a
// terminal nor a socket (nor, for STDIO, a pipe).
int DeviceOpen(LineDevice& device, int port, int speedCode, int parity, int stopBits, int dataBits);

// Puts the device's settings, modem lines and file flags back as found and
// closes it (standard input and output and an inherited handle stay open).
// The modem watch stops first.
void DeviceClose(LineDevice& device);

// Bytes the kernel still holds to send on a tty (TIOCOUTQ); 0 on anything
// else, where the kernel sends what it took after the close too.
int DeviceOutputQueue(const LineDevice& device);
// The speed the device runs at in bits per second (a tty's output speed),
// or `fallback` when it has none that termios names.
int DeviceSpeed(const LineDevice& device, int fallback);
// Throws away what the kernel holds to send (a carrier that is gone).
void DeviceDropOutput(const LineDevice& device);

// The modem-status byte in the 8250 layout (bit 7 DCD, 6 RI, 5 DSR, 4 CTS;
// bits 3 to 0 the changes since `previous`). A device without modem lines
// has DCD, DSR and CTS on until it hangs up. A carrier drop the modem
// watch counted is a hang-up, even when DCD is back by now.
unsigned char DeviceModemStatus(LineDevice& device, unsigned char previous);
