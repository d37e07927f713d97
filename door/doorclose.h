// The single end of every session that got past start-up: the goodbye, the
// drop file written back, the line closed, exit status 0 (1 when a failure
// was reported during the run, a write-back that failed). Never returns.
#pragma once

[[noreturn]] void DoorClose();

// What the closing remembers across closes: the drop file goes back once per
// run, however often the door is closed (a time-up or a lost carrier during
// the goodbye closes it again from inside).
struct DoorCloseState {
    bool DropFileWritten = false;
};
extern DoorCloseState DoorCloseRecord;

// Forgets that the drop file was written back (for tests that close the
// door more than once in one process).
void ResetDoorClose();
