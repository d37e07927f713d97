// The end of a session and its reason: the one place that decides.
#include "session/session_end.h"

#include "platform/clock.h"
#include "platform/lifecycle.h"

namespace {

struct SessionEndState {
    SessionEndReason Reason = SessionEndReason::None;
    int64_t AtMs = -1;
} ended;

// Constant-initialized: a closing handed in while the program's statics are
// set up is never overwritten.
SessionClosing sessionClosing = nullptr;
SessionWriteBack sessionWriteBack = nullptr;

}  // namespace

void NoteSessionEnd(SessionEndReason reason) {
    if (ended.Reason != SessionEndReason::None || reason == SessionEndReason::None) return;
    ended.Reason = reason;
    ended.AtMs = NowMs();
}

void EndSession(SessionEndReason reason) {
    NoteSessionEnd(reason);
    if (sessionClosing != nullptr) sessionClosing(reason);
    EndProgram(0);
}

bool SessionOver() { return ended.Reason != SessionEndReason::None; }

SessionEndReason SessionEndedBy() { return ended.Reason; }

int64_t SessionEndMs() { return ended.AtMs; }

void SetSessionClosing(SessionClosing closing) { sessionClosing = closing; }

void SetSessionWriteBack(SessionWriteBack writeBack) { sessionWriteBack = writeBack; }

void WriteBackAhead() {
    if (sessionWriteBack != nullptr) sessionWriteBack();
}

void ResetSessionEnd() { ended = SessionEndState{}; }
