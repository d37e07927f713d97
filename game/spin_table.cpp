#include "game/spin_table.h"

int16_t SpinTable[SpinSlots];

void InitSpinTable() {
    // Slot 7 is bankrupt; slot 21 is worth 2 points, not 20.
    static constexpr int16_t Values[SpinSlots] = {
        5,  10, 15, 20, 25, 30, 0,  35, 40, 45,   // slots 1-10
        30, 25, 30, 25, 70, 35, 10, 50, 40, 95,   // slots 11-20
        2,  100, 60, 10, 20, 30, 100, 30, 10, 70, // slots 21-30
    };
    for (int i = 0; i < SpinSlots; ++i) SpinTable[i] = Values[i];
}
