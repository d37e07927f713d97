#include "door/library_reset.h"

#include "console/screen.h"
#include "console/sysop.h"
#include "console/window.h"
#include "door/doorclose.h"
#include "door/door_server.h"
#include "door/door_start.h"
#include "door/dropfile_common.h"
#include "door/dropfiles.h"
#include "gatewright/failure_report.h"
#include "gatewright/session.h"
#include "session/session_end.h"
#include "session/session_line.h"
#include "term/status.h"
#include "platform/platform_reset.h"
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
    ResetSessionEnd();
    ForgetStatusShown();
    ResetDropFiles();
    ResetFailureReport();
    ResetCallerKeys();
    ResetOutput();
    StopWatchPublisher();
}
