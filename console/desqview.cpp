// The DESQview multitasker does not exist on Linux: there is nothing to ask.
#include "console/window.h"

int DesqviewVersion() { return 0; }

void DesqviewBuffer(uint16_t& segment, int& value1, int& value2) {
    segment = 0;
    value1 = 0;
    value2 = 0;
}
