// What the session's port number stands for on Linux.
#include "serial/line.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>

CallerLineChoice CallerLine;

namespace {

int (*SessionPortRoutine)() = nullptr;

// Pseudo-terminal slaves: the Unix98 majors 136-143 and the old BSD
// slaves (major 3).
bool IsPseudoTerminal(const struct stat& info) {
    if (!S_ISCHR(info.st_mode)) return false;
    unsigned kind = major(info.st_rdev);
    return (kind >= 136 && kind <= 143) || kind == 3;
}

}  // namespace

void SetSessionPortRoutine(int (*sessionPort)()) { SessionPortRoutine = sessionPort; }

int SessionPortOfLine() { return SessionPortRoutine != nullptr ? SessionPortRoutine() : 0; }

bool CallerLineIgnoresSpeed() {
    if (CallerLine.Stdio) return true;
    if (CallerLine.PortPath.empty()) return false;
    struct stat info {};
    if (stat(CallerLine.PortPath.c_str(), &info) != 0) return false;
    return S_ISSOCK(info.st_mode) || IsPseudoTerminal(info);
}
