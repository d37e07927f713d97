// The single end of every session that got past start-up: the goodbye, the
// drop file written back, the line closed, exit status 0. Never returns.
#pragma once

[[noreturn]] void DoorClose();

// Forgets that the drop file was written back (for tests that close the
// door more than once in one process).
void ResetDoorClose();
