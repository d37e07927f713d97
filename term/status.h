// The status rows and time accounting: the kit's public header, and what
// the library uses inside.
#pragma once

#include "gatewright/status.h"

// The NowMs() moment a whole second of the session clock begins.
int64_t MomentOfSessionSecond(int64_t second);
