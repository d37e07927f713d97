// The session's ends while the caller's line takes none of the output (a
// caller who stopped reading): the output path's wait for room in the
// transmit ring serves them, so such a caller cannot hold the node.
#pragma once

#include <cstdint>

// The ends that still come as at a prompt: time up, the idle limit
// (`idleDeadline`, whole seconds of the session clock) and the sysop's F8;
// signals are the wait's own. The time warnings are left out, as they could
// not reach the caller. Does not return when the session ends.
void ServeStalledOutput(int64_t idleDeadline);
// When the next of those checks is due, in NowMs() terms.
int64_t StalledOutputCheckMs(int64_t idleDeadline);
