// The end of a session and its reason.
//
// Whatever ends a session (the caller hanging up, the caller's time, the
// idle limit, the sysop's F8, a signal, the sysop's terminal going away in
// local mode, a file the door cannot go on without, the door server turning
// a caller away) is a reason noted here, and this unit alone decides that
// the session is over: the first reason noted is the session's, with the
// moment it came. The waits that serve the ending ask it: the line gives up
// what the caller has not taken a while after that moment
// (session/session_line.h). The closing itself (the goodbye, the drop file
// written back, the line closed) belongs to the door above the terminal; it
// hands its closing in once, and ending a session runs it.
#pragma once

#include <cstdint>

enum class SessionEndReason {
    None,
    DoorClosed,       // the door's own code closed the door, or came to its end
    CarrierLost,      // the caller hung up
    TimeUp,           // the caller's minutes ran out
    IdleTimeOut,      // no key from the caller within the idle limit
    SysopEnded,       // the sysop sent the caller back to the board (F8)
    Signal,           // SIGTERM or SIGHUP from the BBS or the sysop's terminal
    LocalCallerGone,  // local mode: the sysop's terminal, the caller's, went away
    FileFailure,      // a file the session cannot go on without failed
    TurnedAway,       // the door server refused the caller before a session began
};

// Notes `reason`: the ending has begun. The first reason noted stays the
// session's, and so does its moment. Returns; what noted it goes on to tell
// the caller why and then ends the session.
void NoteSessionEnd(SessionEndReason reason);

// Notes `reason` and ends the session: runs the door's closing for it, which
// never returns. A reason that comes while the closing runs (the caller
// hanging up during the goodbye) starts the closing again for that reason;
// the session's reason stays the first. Without a closing handed in, the
// program ends with status 0.
[[noreturn]] void EndSession(SessionEndReason reason);

// Whether the ending has begun, its reason (None before) and the NowMs()
// moment it began (-1 before).
bool SessionOver();
SessionEndReason SessionEndedBy();
int64_t SessionEndMs();

// The door's closing for a reason; it must not return.
using SessionClosing = void (*)(SessionEndReason reason);
// Hands in the closing that EndSession runs (the door's, once).
void SetSessionClosing(SessionClosing closing);

// The closing's write-back (the caller's drop file), run ahead of the
// closing for a session that is over while something at the sysop's
// terminal (the local shell) keeps the closing waiting: the board gets the
// caller's record back at once, and the closing does not write it again.
// The door hands it in once; without one, WriteBackAhead does nothing.
using SessionWriteBack = void (*)();
void SetSessionWriteBack(SessionWriteBack writeBack);
void WriteBackAhead();

// No reason noted (for tests run one after another in one process). The
// closing handed in stays: it belongs to the program, as its clean-up does.
void ResetSessionEnd();
