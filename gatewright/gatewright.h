// Gatewright, the door kit: every public header at once. A door may include
// this one or only the headers it uses; all of them are in gatewright/.
//   door.h            RunDoor, DoorOpen, DoorClose: the door's life
//   session.h         DoorSession: the caller and the session from the drop file
//   fixed_text.h      the fixed-width text fields of the drop files
//   output.h          bytes and text for both sides, colours, cursor, clearing
//   codes.h           texts with "@X" colour codes and "@" macros
//   input.h           line and key input with the time limits and the idle limit
//   display.h         paged text, highlighted text, erasing a line
//   status.h          minutes left, pauses, the sysop's status rows
//   sysop_key.h       the sysop's keys and chat (served inside the input)
//   failure_report.h  a failure told to the sysop and the system log
#pragma once

#include "gatewright/codes.h"
#include "gatewright/display.h"
#include "gatewright/door.h"
#include "gatewright/failure_report.h"
#include "gatewright/fixed_text.h"
#include "gatewright/input.h"
#include "gatewright/output.h"
#include "gatewright/session.h"
#include "gatewright/status.h"
#include "gatewright/sysop_key.h"
