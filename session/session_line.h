// The session's use of the caller's line: its port, the carrier, the end of
// a session whose caller hung up, and the one wait of the door that watches
// the carrier. Opening the line is the start-up's (door/comm_open.h).
#pragma once

#include <cstdint>
#include <functional>

// The driver port of the session: `CommPort` rounded. With STDIO the line is
// standard input and output whatever port the drop file names, and a port
// outside 1-16 (0 in a file written for a network caller) stands for port 1,
// so `CommPort` itself is written back unchanged. Every driver call of the
// door uses this.
int SessionPort();

// 1 in local mode; otherwise the carrier (DCD) of `CommPort`.
int CarrierPresent();

// Waits (sleeping) until the transmit ring of `CommPort` is empty. A line
// that hung up meanwhile takes nothing more: what is queued is dropped; so
// is what the line has not taken by the ending limit below.
void WaitTransmitEmpty();

// Once the end of the session has begun (session/session_end.h: time up,
// the idle limit, the sysop's F8, a signal, the door closing), output the
// line has not taken within `EndingOutputMs` is dropped, so a caller who
// stopped reading cannot hold the ending up.
constexpr int64_t EndingOutputMs = 10000;
// The moment the ending's output is given up (NowMs terms), -1 while the
// session goes on.
int64_t LineOutputLimit();
// The limit passed in a wait for the line: what the ring held was dropped,
// and every later text for the caller is dropped at once.
void DropLineOutput();
bool LineOutputDropped();
// Nothing dropped, no carrier lost (for tests run one after another).
void ResetLineEnding();

// The caller hung up: makes the session local so nothing more is sent, and
// ends the session for that reason (session/session_end.h); the closing says
// so on the local screen.
[[noreturn]] void EndOnCarrierLoss();
// The same without ending: the session is local and over for that reason,
// and what holds it (the sysop's shell) ends it later.
void NoteCarrierLoss();
// The speed the caller's line had when the caller hung up, for the sysop's
// status line (the session itself is local from then on); 0 before.
int32_t CarrierLostSpeed();

// Whether a wait looks at the carrier on each pass.
enum class CarrierWatch { Watch, Ignore };

// The door's wait for a condition: on each pass the carrier (when watched;
// a lost one ends the session), then `ready`, then the deadline; between
// passes it sleeps in WaitForEvents until the deadline, or at most `stepMs`
// when `stepMs` is above 0 (for a condition nothing wakes the wait for).
// A deadline below 0 never comes. True when `ready` held, false at the
// deadline.
bool WaitUntil(int64_t deadlineMs, const std::function<bool()>& ready,
               CarrierWatch watch = CarrierWatch::Watch, int64_t stepMs = 0);

// The driver's speed code of a line rate: the low 16 bits, except 38400
// (-384), 57600 (-576), 76800 (-768, not in the table) and 115200 (-1152).
int SpeedCodeOf(int32_t baudRate);
