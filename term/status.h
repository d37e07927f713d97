// The status rows and time accounting: the kit's public header, and what
// the library uses inside.
#pragma once

#include "gatewright/status.h"

// The NowMs() moment a whole second of the session clock begins.
int64_t MomentOfSessionSecond(int64_t second);

// The caller's time is up: ends the session for it, once (the closing tells
// the caller); returns when that was done already.
void GiveTimeUp();
