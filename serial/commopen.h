// Door-level routines between the session record and the driver.
#pragma once

#include <cstdint>
#include <string>

// Opens port `SessionPort()` at `BaudRate` and `DataBits` (7: 7E1, 8: 8N1) with the
// "IRQ=" and "ADDR=&H" tokens from the command line (each whole or empty).
// Returns only on success; on failure prints the error line locally and ends
// the program.
void CommOpen(const std::string& irqText, const std::string& addressText);

// The driver port of the session: `CommPort` rounded. With STDIO the line is
// standard input and output whatever port the drop file names, and a port
// outside 1-16 (0 in a file written for a network caller) stands for port 1,
// so `CommPort` itself is written back unchanged. Every driver call of the
// door uses this.
int SessionPort();

// 1 in local mode; otherwise the carrier (DCD) of `CommPort`.
int CarrierPresent();

// Waits (sleeping) until the transmit ring of `CommPort` is empty.
void WaitTransmitEmpty();

// The driver's speed code of a line rate: the low 16 bits, except 38400
// (-384), 57600 (-576), 76800 (-768, not in the table) and 115200 (-1152).
int SpeedCodeOf(int32_t baudRate);
