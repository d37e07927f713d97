// The driver's port table (base address and IRQ of ports 1 to 16) and its
// speed table.
#pragma once

constexpr int PortCount = 16;

struct PortTableRecord {
    unsigned Address[PortCount + 1];
    int Irq[PortCount + 1];
};
extern PortTableRecord PortTable;

// Puts the default addresses and IRQs back.
void LoadDefaultPortTable();

// The UART divisor of a speed code (115200 / code; 3, 2, 1 for -384, -576,
// -1152), or 0 when the code is not in the speed table.
int SpeedDivisor(int speedCode);

// The speed in bits per second a code stands for, or 0.
int SpeedOfCode(int speedCode);
