#include "harness/door_state.h"

#include "door/dooropen.h"

void StartDoorLibrary() {
    ResetDoorLibrary();
    DefineDoorWindows();
}
