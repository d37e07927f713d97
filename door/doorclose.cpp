#include "door/doorclose.h"

#include "serial/lifecycle.h"

void DoorClose() { EndProgram(0); }
