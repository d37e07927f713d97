// Forwards to the kit's public header, where the declarations live.
#pragma once

#include "gatewright/input.h"
#include "term/key_reader.h"
