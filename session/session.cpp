#include "gatewright/session.h"

#include "session/session_line.h"
#include "serial/line.h"

DoorSessionRecord DoorSession;

namespace {
// The driver maps the session's port to the caller's line (PORT=, STDIO);
// it asks the session which port that is.
[[maybe_unused]] const bool SessionPortGiven = (SetSessionPortRoutine(SessionPort), true);
}  // namespace

std::string DoorSessionRecord::AllKeys() {
    std::string keys;
    for (int c = 1; c <= 255; ++c) keys.push_back(static_cast<char>(c));
    return keys;
}

void ResetDoorSession() { DoorSession = DoorSessionRecord{}; }
