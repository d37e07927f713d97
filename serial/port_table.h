// The driver's port table (base address and IRQ of ports 1 to 16) and its
// speed table.
#pragma once

#include <cstdint>

constexpr int PortCount = 16;

struct PortTableRecord {
    unsigned Address[PortCount + 1];
    int Irq[PortCount + 1];
};
extern PortTableRecord PortTable;

// Sets a port's base address and IRQ: status 0 done, -1 port outside 1-16,
// -14 IRQ above 15.
void ComSetPort(int port, unsigned address, int irq, int16_t& status);
// The PS/2 table: ports 3 to 8 at their PS/2 addresses, IRQ 3 from port 2 on.
void ComPs2Ports();
// The port table entry (base address and IRQ) of a port, for tests.
void ComPortEntry(int port, unsigned& address, int& irq);

// Puts the default addresses and IRQs back.
void LoadDefaultPortTable();

// The UART divisor of a speed code (115200 / code; 3, 2, 1 for -384, -576,
// -1152), or 0 when the code is not in the speed table.
int SpeedDivisor(int speedCode);

// The speed in bits per second a code stands for, or 0.
int SpeedOfCode(int speedCode);
