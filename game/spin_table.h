// The points spinner: 30 values, slot 7 is bankrupt (0).
#pragma once

#include <cstdint>

constexpr int SpinSlots = 30;

// Slot k (1 to 30) is SpinTable[k - 1].
extern int16_t SpinTable[SpinSlots];

void InitSpinTable();
