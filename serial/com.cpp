// The driver operations (first body; the full driver follows).
#include "serial/com.h"

void ComSetPort(int, unsigned, int, int16_t& status) { status = 0; }
void ComPs2Ports() {}
void ComOpen(int, int, int, int, int, int16_t& status) { status = -9; }
void ComClose(int, int16_t& status) { status = -7; }
void ComWrite(int, std::string_view, int16_t& status) { status = -7; }
std::string ComRead(int, int, int16_t& status) { status = -7; return {}; }
int ComRxCount(int, int16_t& status) { status = -7; return 0; }
void ComQueued(int, int& queued, int& sent, int16_t& status) { queued = sent = 0; status = -7; }
void ComModemBits(int, int bits[8], int16_t& status) { for (int i = 0; i < 8; ++i) bits[i] = 0; status = -7; }
void ComHold(int, int16_t& status) { status = -7; }
void ComRelease(int, int16_t& status) { status = -7; }
int ComOverflowCount(int) { return 0; }
void ComPortEntry(int, unsigned& address, int& irq) { address = 0; irq = 0; }
void ComResetDriver() {}
