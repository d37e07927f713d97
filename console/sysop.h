// The sysop's terminal: where the text screen is shown, where local keys
// come from, where the plain start-up console and the sysop's shell run.
//
// It is the controlling terminal (/dev/tty), never standard output, so the
// caller can be on standard input and output. Without one (no controlling
// terminal, or the caller owns it) the door runs headless: the text screen
// is kept in memory, nothing is drawn and no local key ever arrives.
//
// This header gathers the parts for the levels above the console.
#pragma once

#include "console/console_bell.h"
#include "console/console_reset.h"
#include "console/local_keys.h"
#include "console/plain_console.h"
#include "console/screen_mirror.h"
#include "console/sysop_shell.h"
#include "console/sysop_terminal.h"
