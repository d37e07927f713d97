// The end of a session and its reason: the one place that decides.
#include "session/session_end.h"

#include "platform/lifecycle.h"

namespace {

SessionEndReason endedBy = SessionEndReason::None;
// Constant-initialized: a closing handed in while the program's statics are
// set up is never overwritten.
SessionClosing sessionClosing = nullptr;

}  // namespace

void NoteSessionEnd(SessionEndReason reason) {
    if (endedBy == SessionEndReason::None) endedBy = reason;
}

void EndSession(SessionEndReason reason) {
    NoteSessionEnd(reason);
    if (sessionClosing != nullptr) sessionClosing(reason);
    EndProgram(0);
}

bool SessionOver() { return endedBy != SessionEndReason::None; }

SessionEndReason SessionEndedBy() { return endedBy; }

void SetSessionClosing(SessionClosing closing) { sessionClosing = closing; }

void ResetSessionEnd() { endedBy = SessionEndReason::None; }
