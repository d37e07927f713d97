#include "serial/port_table.h"

namespace {

constexpr unsigned DefaultAddress[PortCount + 1] = {
    0, 0x3F8, 0x2F8, 0x3E8, 0x2E8, 0x3F8, 0x2F8, 0x3E8, 0x2E8,
    0x3F8, 0x3F8, 0x3F8, 0x3F8, 0x3F8, 0x3F8, 0x3F8, 0x3F8};
constexpr int DefaultIrq[PortCount + 1] = {0, 4, 3, 4, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};

constexpr int SpeedCodes[] = {50,   75,   110,  134,   150,   300,  600,  1200, 1800,
                              2000, 2400, 4800, 9600, 14400, 19200, -384, -576, -1152};

bool ValidPort(int port) { return port >= 1 && port <= PortCount; }

}  // namespace

PortTableRecord PortTable = [] {
    PortTableRecord table{};
    for (int p = 0; p <= PortCount; ++p) {
        table.Address[p] = DefaultAddress[p];
        table.Irq[p] = DefaultIrq[p];
    }
    return table;
}();

void LoadDefaultPortTable() {
    for (int p = 0; p <= PortCount; ++p) {
        PortTable.Address[p] = DefaultAddress[p];
        PortTable.Irq[p] = DefaultIrq[p];
    }
}

int SpeedDivisor(int speedCode) {
    for (int code : SpeedCodes) {
        if (code != speedCode) continue;
        if (code > 0) return 115200 / code;
        return 115200 / (-code * 100);
    }
    return 0;
}

int SpeedOfCode(int speedCode) {
    if (SpeedDivisor(speedCode) == 0) return 0;
    return speedCode > 0 ? speedCode : -speedCode * 100;
}

void ComSetPort(int port, unsigned address, int irq, int16_t& status) {
    if (!ValidPort(port)) {
        status = -1;
        return;
    }
    if (irq < 0 || irq > 15) {
        status = -14;
        return;
    }
    PortTable.Address[port] = address & 0xFFFF;
    PortTable.Irq[port] = irq;
    status = 0;
}

void ComPs2Ports() {
    constexpr unsigned Ps2Address[] = {0x3220, 0x3228, 0x4220, 0x4228, 0x5220, 0x5228};
    for (int p = 3; p <= 8; ++p) PortTable.Address[p] = Ps2Address[p - 3];
    for (int p = 2; p <= PortCount; ++p) PortTable.Irq[p] = 3;
}

void ComPortEntry(int port, unsigned& address, int& irq) {
    if (!ValidPort(port)) {
        address = 0;
        irq = 0;
        return;
    }
    address = PortTable.Address[port];
    irq = PortTable.Irq[port];
}
