// One reset over the console's units, each of which clears its own record.
#include "console/console_reset.h"

#include "console/local_keys.h"
#include "console/screen_save.h"
#include "console/window.h"

void ResetConsoleState() {
    // Keys the terminal holds are read and dropped with the queued ones.
    while (!LocalKey().empty()) {
    }
    ResetWindows();
    ResetScreenSave();
}
