#include "harness/door_state.h"

#include "console/screen.h"
#include "console/sysop.h"
#include "console/window.h"
#include "door/clock.h"
#include "door/doorclose.h"
#include "door/dooropen.h"
#include "door/session.h"
#include "serial/com.h"
#include "serial/line.h"

void ResetDoorLibrary() {
    ComResetDriver();
    CallerLine = CallerLineChoice{};
    UseSystemClock();
    while (!LocalKey().empty()) {
    }
    ResetWindows();
    ClearTextScreen();
    ResetDoorSession();
    ResetDoorClose();
}

void StartDoorLibrary() {
    ResetDoorLibrary();
    DefineDoorWindows();
}
