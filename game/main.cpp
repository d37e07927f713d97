// The door program: the game on top of the door library.
#include "door/command_tail.h"
#include "door/dooropen.h"
#include "game/letterfall.h"
#include "game/start_check.h"
#include "platform/lifecycle.h"

int main(int argc, char** argv) {
    InstallProgramEnd();
    int status = 0;
    try {
        // "lfall CHECK <arguments>": what a session on those arguments would
        // find, without starting one.
        if (argc > 1 && IsStartCheckWord(argv[1])) {
            status = RunStartCheck(CommandTail(argc - 1, argv + 1));
        } else {
            RunLetterfall(CommandTail(argc, argv));
        }
    } catch (const ProgramEnd& end) {
        status = end.Status;
    }
    RunCleanupOnce();
    return status;
}
