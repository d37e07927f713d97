// Forwards to the kit's public header, where the declarations live.
#pragma once

#include "gatewright/codes.h"
#include "platform/closing_lines.h"

// Hands in the service routine (gatewright/display.h's TextService) that
// coded texts' @MORE@ and @WAIT@ run to take the caller's key. The display
// services hand theirs in when they are part of the program; without one
// the two macros show nothing and wait for nothing.
void SetCodedService(void (*service)());
