// The serial port driver: the caller's line.
//
// Port numbers run from 1 to 16; two ports may be open at once (two
// channels). Each channel has an 8192-byte receive ring and an 8192-byte
// transmit ring in static storage. A service routine moves bytes between the
// device and the rings with non-blocking reads and writes (serial/service.h):
// a write only queues its text, and the ring goes to the device in whole
// writes when the program waits, when the ring passes its high-water mark,
// when ComQueued asks what is left and when the line closes; the device is
// read when poll() says it is readable (in the wait, or in a look of ComRead
// and ComRxCount when the ring holds less than they ask for). ComModemBits
// reports what the last service pass saw.
//
// Status codes, returned through the last argument: 0 done; -1 port outside
// 1-16; -2 speed code not in the table; -3 parity code above 4; -4 stop bits
// neither 1 nor 2; -5 data bits outside 5-8; -7 port not open; -8 the
// transmit ring cannot take the whole text; -9 no UART (the device cannot be
// opened, or is not a terminal or socket); -14 IRQ above 15; -26 no free
// channel.
//
// Speed codes: a positive code is the speed in bits per second; speeds above
// 32767 are minus the speed in hundreds (-384, -576, -1152).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "serial/port_table.h"
#include "serial/ring.h"

class RloginLink;

constexpr int ReadLimit = 1024;

void ComOpen(int port, int speedCode, int parity, int stopBits, int dataBits, int16_t& status);
// Lets the queued output go out first (serial/output_drain.h), then puts
// the device back as found.
void ComClose(int port, int16_t& status);
void ComWrite(int port, std::string_view text, int16_t& status);
std::string ComRead(int port, int maximum, int16_t& status);
int ComRxCount(int port, int16_t& status);
// The receive ring's count as the last service left it, without a look at
// the device: for a reader that waits in the program's wait whenever it
// finds nothing (the wait reads the line), so a look of its own would only
// ask the device a second time.
int ComRxWaiting(int port, int16_t& status);
void ComQueued(int port, int& queued, int& sent, int16_t& status);
// How many more bytes the transmit ring takes before it reaches the mark at
// which ComWrite hands it to the device (0 when it is there already); -1
// for a port that is not open.
int ComTxBeforeSend(int port);
// bits[0] is DCD, then RI, DSR, CTS, delta DCD, trailing RI, delta DSR, delta CTS;
// the change bits are those since the previous call.
void ComModemBits(int port, int bits[8], int16_t& status);
void ComHold(int port, int16_t& status);
void ComRelease(int port, int16_t& status);

// After a -9 from ComOpen (or a lookup): the device and the system's reason
// ("/dev/ttyS0: No such file or directory").
const Failure& ComOpenFailure();

// Bytes dropped because the receive ring was full (overruns included).
int ComOverflowCount(int port);

// The rlogin link of an open port's connection, or nullptr when it has none.
RloginLink* ComRloginLink(int port);

// Empties the transmit ring and what the kernel still holds for the device
// (a line that hung up, or a caller who stopped reading, takes nothing more).
void ComDropTransmit(int port);

// Everything closed and put back as at program start (for tests).
void ComResetDriver();

// The serial driver as at program start, for tests run one after another in
// one process: ComResetDriver, and every serial unit's record as it was (the
// connection given, the last open's failure, the connection CONNECT= made,
// the modem lines of a file-driven line, the caller's line choice).
void ResetSerialState();
