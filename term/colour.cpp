// Colour on both sides: the ANSI sequence for the caller, the text
// attribute of the local window, and the pair remembered in the session.
#include <cmath>
#include <cstdint>
#include <string>

#include "console/window.h"
#include "door/session.h"
#include "term/output.h"

namespace {

constexpr int KeepColour = -5;

}  // namespace

int AnsiColorNumber(int colour) {
    // PC colour order (blue is 1, red 4) to ANSI order (red 31, blue 34).
    static constexpr int ansi[8] = {30, 34, 32, 36, 31, 35, 33, 37};
    if (colour >= 0 && colour <= 7) return ansi[colour];
    return colour;
}

std::string AnsiColorCode(int foreground, int background) {
    int intensity = 0;
    if (foreground > 7) {
        intensity = 1;
        foreground -= 8;
    }
    return "\x1b[" + std::to_string(intensity) + ";" + std::to_string(AnsiColorNumber(foreground)) +
           ";" + std::to_string(AnsiColorNumber(background) + 10) + "m";
}

void ColorSequence(std::string& out, int foreground, int background) {
    if (foreground == KeepColour) return;
    out = AnsiColorCode(foreground, background);
    LocalColour(foreground, background);
    if (DoorSession.Graphics == 0) out.clear();
    DoorSession.Foreground = static_cast<float>(foreground);
    DoorSession.Background = static_cast<float>(background);
}

void LocalColour(double foreground, double background) {
    const int fore = static_cast<int>(std::lround(foreground));
    const int back = static_cast<int>(std::lround(background));
    int16_t status = 0;
    WinSetColor(DoorSession.CurrentWindow, ColorAttribute(fore, back), status);
}
