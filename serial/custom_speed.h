// Setting a line speed that has no Bnnn constant (2000, 14400 bits/s).
#pragma once

// Sets input and output speed of the tty to `bitsPerSecond` with the
// kernel's free-speed settings. False when the device refuses.
bool SetFreeLineSpeed(int fd, int bitsPerSecond);
