// The door program: the game on top of the door library.
#include "door/command_tail.h"
#include "door/dooropen.h"
#include "game/letterfall.h"
#include "platform/lifecycle.h"

int main(int argc, char** argv) {
    InstallProgramEnd();
    int status = 0;
    try {
        RunLetterfall(CommandTail(argc, argv));
    } catch (const ProgramEnd& end) {
        status = end.Status;
    }
    RunCleanupOnce();
    return status;
}
