#include "door/library_reset.h"

#include "console/screen.h"
#include "console/sysop.h"
#include "console/window.h"
#include "door/doorclose.h"
#include "door/door_server.h"
#include "door/dooropen.h"
#include "door/dropfiles.h"
#include "gatewright/failure_report.h"
#include "gatewright/session.h"
#include "door/session_line.h"
#include "door/status.h"
#include "platform/lifecycle.h"
#include "serial/com.h"
#include "serial/line.h"
#include "term/caller_keys.h"
#include "term/caller_utf8.h"
#include "gatewright/output.h"
#include "watch/watch_publisher.h"

void ResetDoorLibrary() {
    ResetSerialState();
    ResetPlatformState();
    ResetConsoleState();
    CallerUtf8 = false;
    ResetDoorSession();
    ResetDoorStart();
    ResetDoorServer();
    ResetDoorClose();
    ResetLineEnding();
    ForgetStatusShown();
    ResetDropFiles();
    ResetFailureReport();
    ResetCallerKeys();
    ResetOutput();
    StopWatchPublisher();
}
