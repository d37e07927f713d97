#include "console/window.h"

// A foreground of 16 to 31 is the blinking form: the blink bit is bit 7,
// which is bit 3 of the background nibble.
uint8_t ColorAttribute(int foreground, int background) {
    if (foreground > 15) {
        foreground -= 16;
        background += 8;
    }
    return static_cast<uint8_t>(foreground + 16 * background);
}
