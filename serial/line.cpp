// What the session's port number stands for on Linux.
#include "serial/line.h"

CallerLineChoice CallerLine;

bool CallerLineIgnoresSpeed() { return CallerLine.Stdio; }
