// The closing's own record. DoorClose, the single end of every session that
// got past start-up, is declared in the kit's public face (gatewright/door.h).
#pragma once

#include "gatewright/door.h"

// What the closing remembers across closes: the drop file goes back once per
// run, however often the door is closed (a time-up or a lost carrier during
// the goodbye closes it again from inside).
struct DoorCloseState {
    bool DropFileWritten = false;
    // Written ahead of the closing (the session ended during the sysop's
    // shell): the goodbye the closing gives is still to come.
    bool WrittenAhead = false;
};
extern DoorCloseState DoorCloseRecord;

// Forgets that the drop file was written back (for tests that close the
// door more than once in one process).
void ResetDoorClose();
