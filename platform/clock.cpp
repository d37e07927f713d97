#include "platform/clock.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace {

struct ClockState {
    std::optional<int64_t> FakeNow;
    std::optional<int64_t> SessionMidnightMs;
} state;

std::tm LocalTm(int64_t ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

int64_t MidnightOf(int64_t ms) {
    std::tm tm = LocalTm(ms);
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm)) * 1000;
}

}  // namespace

int64_t NowMs() {
    if (state.FakeNow) return *state.FakeNow;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SetFakeClock(int64_t epochMs) { state.FakeNow = epochMs; }
void AdvanceFakeClock(int64_t ms) {
    if (state.FakeNow) *state.FakeNow += ms;
}
void UseSystemClock() { state.FakeNow.reset(); }
bool FakeClockActive() { return state.FakeNow.has_value(); }

int SecondsOfDay() {
    std::tm tm = LocalTm(NowMs());
    return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

int MinuteOfDay() { return SecondsOfDay() / 60; }

std::string ClockTime() { return TimeOfDayText().substr(0, 5); }

std::string TimeOfDayText() {
    std::tm tm = LocalTm(NowMs());
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

LocalDate TodayDate() {
    std::tm tm = LocalTm(NowMs());
    return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void ResetClock() { state = ClockState{}; }

void MarkSessionStart() { state.SessionMidnightMs = MidnightOf(NowMs()); }

int64_t SessionSecond() {
    if (!state.SessionMidnightMs) MarkSessionStart();
    int64_t elapsed = NowMs() - *state.SessionMidnightMs;
    return elapsed < 0 ? 0 : elapsed / 1000;
}

int64_t SessionMinute() { return SessionSecond() / 60; }

int64_t EpochMsOf(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm)) * 1000;
}
