// The program's clock.
//
// Everything that reads the time goes through here, and every wait's timeout
// is turned into a sleep here, so that tests can set the clock (a fake clock
// that stands still until moved) and whole-process tests can shift and speed
// it up with the LFALL_CLOCK setting (below). Times of day come from local
// time.
//
// Durations stay right across midnight: the session keeps the local midnight
// of the day it started, and `SessionMinute` / `SessionSecond` count from that
// midnight, so they go past 1439 / 86399 when the session runs into the next
// day instead of wrapping to 0.
#pragma once

#include <cstdint>
#include <string>

// Wall clock in milliseconds since the epoch.
int64_t NowMs();

// The sysop's clock setting, read from the environment on the first use:
//
//   LFALL_CLOCK="@2024-03-05 10:00:00 x20"
//
// The clock starts at that local date and time ("@YYYY-MM-DD HH:MM:SS") or
// that many seconds off the system clock ("+90", "-3600", "+0"), and runs
// `x<rate>` times as fast as the system clock (a whole number, 1 to 1000;
// none: 1). It starts when the program first reads the time, or at the
// system clock's moment `from <milliseconds since the epoch>` at the end,
// so that every program started with the same value (a door server's
// sessions, the drivers of a test) reads the same clock. A value that does
// not read so leaves the system clock.
//
// How long the wait sleeps for a span of `clockMs` on this clock: the span
// divided by the rate, rounded up (no rate: the span itself).
int64_t SleepMsFor(int64_t clockMs);

// Test seam: while a fake clock is set, NowMs returns it. Waits that find no
// input move a fake clock on to their deadline instead of sleeping.
void SetFakeClock(int64_t epochMs);
void AdvanceFakeClock(int64_t ms);
void UseSystemClock();
bool FakeClockActive();

// Local time of day.
int SecondsOfDay();            // 0 to 86399
int MinuteOfDay();             // 0 to 1439
std::string ClockTime();       // "HH:MM", 5 characters
std::string TimeOfDayText();   // "HH:MM:SS"

struct LocalDate {
    int Year;   // four digits
    int Month;  // 1 to 12
    int Day;    // 1 to 31
};
LocalDate TodayDate();

// The session's time anchor: the local midnight of the day the door started.
// Marked once by the start-up; the first use marks it otherwise.
void MarkSessionStart();
int64_t SessionSecond();  // whole seconds since that midnight
int64_t SessionMinute();  // whole minutes since that midnight

// The system clock again and no session anchor, as at program start.
void ResetClock();

// Local time of day for an absolute time (helpers for tests and tools).
int64_t EpochMsOf(int year, int month, int day, int hour, int minute, int second);

// The time as the system log starts its lines, "Jan  2 14:05:09 " (with the
// space), in local time; empty when the time has no local form.
std::string LogStamp();
