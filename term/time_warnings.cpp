// The warnings as the caller's time runs low, and the end when it is up.
#include "door/doorclose.h"
#include "door/session.h"
#include "term/codes.h"
#include "term/input.h"
#include "term/output.h"

namespace {

void Warn(double minutes, int at, const char* text) {
    if (minutes != at || DoorSession.LastWarning == at) return;
    // "N" keeps the ShowColor of the warning from starting another check.
    DoorSession.TimeCheckFlag = "N";
    NewLines(1);
    ShowColor(text, 1, 1, 12);
    DoorSession.LastWarning = static_cast<float>(at);
}

}  // namespace

void TimeWarnings(double minutes) {
    Warn(minutes, 5, "You have 5 minutes remaining.");
    Warn(minutes, 3, "You have 3 minutes remaining.");
    Warn(minutes, 1, "You have 1 minute remaining.");
    if (minutes <= 0 && DoorSession.LastWarning != 99) {
        NewLines(2);
        DoorSession.TimeCheckFlag = "N";
        DoorSession.LastWarning = 99;
        ShowColor("Sorry, but your time is up!", 1, 1, 12);
        DoorClose();
    }
}
