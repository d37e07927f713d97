// A door program's life from main(): RunDoor (gatewright/door.h).
#include "gatewright/door.h"

#include "door/command_tail.h"
#include "platform/lifecycle.h"

int RunDoor(int argc, char** argv, void (*door)()) {
    InstallProgramEnd();
    int status = 0;
    try {
        DoorOpen(CommandTail(argc, argv));
        door();
        DoorClose();
    } catch (const ProgramEnd& end) {
        status = end.Status;
    }
    RunCleanupOnce();
    return status;
}
