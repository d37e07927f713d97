// Forwards to the kit's public header, where the declarations live.
#pragma once

#include "gatewright/sysop_key.h"
