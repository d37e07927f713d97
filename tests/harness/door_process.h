// Forwards to the test kit, where the declarations live.
#pragma once

#include "gatewright/testkit/door_process.h"
