#include "platform/clock.h"

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// The clock LFALL_CLOCK sets: at the system clock's `AnchorMs` it reads
// `StartMs`, and it runs `Rate` times as fast.
struct ClockSetting {
    int64_t AnchorMs = 0;
    int64_t StartMs = 0;
    int64_t Rate = 1;
};

struct ClockState {
    std::optional<int64_t> FakeNow;
    std::optional<int64_t> SessionMidnightMs;
    bool SettingRead = false;
    std::optional<ClockSetting> Setting;
} state;

int64_t SystemMs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A whole number at `text`, moving past it; false when there is none.
bool TakeNumber(const char*& text, int64_t& value) {
    if (*text < '0' || *text > '9') return false;
    value = 0;
    while (*text >= '0' && *text <= '9') {
        if (value > 1000000000000000) return false;
        value = value * 10 + (*text++ - '0');
    }
    return true;
}

bool TakeChar(const char*& text, char c) {
    if (*text != c) return false;
    ++text;
    return true;
}

bool TakeWord(const char*& text, const char* word) {
    const char* at = text;
    while (*word != '\0') {
        if (*at++ != *word++) return false;
    }
    text = at;
    return true;
}

void SkipSpaces(const char*& text) {
    while (*text == ' ') ++text;
}

// "YYYY-MM-DD HH:MM:SS" as local time, in milliseconds since the epoch.
bool TakeLocalTime(const char*& text, int64_t& ms) {
    int64_t field[6];
    const char separators[6] = {'-', '-', ' ', ':', ':', '\0'};
    for (int i = 0; i < 6; ++i) {
        if (!TakeNumber(text, field[i])) return false;
        if (separators[i] != '\0' && !TakeChar(text, separators[i])) return false;
    }
    if (field[1] < 1 || field[1] > 12 || field[2] < 1 || field[2] > 31 || field[3] > 23 || field[4] > 59 ||
        field[5] > 60 || field[0] < 1900 || field[0] > 9999)
        return false;
    ms = EpochMsOf(static_cast<int>(field[0]), static_cast<int>(field[1]), static_cast<int>(field[2]),
                   static_cast<int>(field[3]), static_cast<int>(field[4]), static_cast<int>(field[5]));
    return true;
}

std::optional<ClockSetting> ReadSetting(const char* text) {
    if (text == nullptr) return std::nullopt;
    SkipSpaces(text);
    bool absolute = false;
    int64_t start = 0, offset = 0;
    if (TakeChar(text, '@')) {
        absolute = true;
        if (!TakeLocalTime(text, start)) return std::nullopt;
    } else {
        const bool ahead = TakeChar(text, '+');
        if (!ahead && !TakeChar(text, '-')) return std::nullopt;
        if (!TakeNumber(text, offset)) return std::nullopt;
        offset *= ahead ? 1000 : -1000;
    }
    ClockSetting setting;
    SkipSpaces(text);
    if (TakeChar(text, 'x')) {
        if (!TakeNumber(text, setting.Rate) || setting.Rate < 1 || setting.Rate > 1000) return std::nullopt;
        SkipSpaces(text);
    }
    bool anchored = false;
    if (TakeWord(text, "from")) {
        SkipSpaces(text);
        if (!TakeNumber(text, setting.AnchorMs)) return std::nullopt;
        anchored = true;
        SkipSpaces(text);
    }
    if (*text != '\0') return std::nullopt;
    if (!anchored) setting.AnchorMs = SystemMs();
    setting.StartMs = absolute ? start : setting.AnchorMs + offset;
    return setting;
}

const std::optional<ClockSetting>& Setting() {
    if (!state.SettingRead) {
        state.SettingRead = true;
        state.Setting = ReadSetting(std::getenv("LFALL_CLOCK"));
    }
    return state.Setting;
}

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
    const int64_t now = SystemMs();
    const std::optional<ClockSetting>& setting = Setting();
    if (!setting) return now;
    return setting->StartMs + (now - setting->AnchorMs) * setting->Rate;
}

int64_t SleepMsFor(int64_t clockMs) {
    const std::optional<ClockSetting>& setting = Setting();
    if (!setting || setting->Rate == 1 || clockMs <= 0) return clockMs;
    return (clockMs + setting->Rate - 1) / setting->Rate;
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

namespace {

// "HH:MM:SS", or its first `length` characters, of the local time now. The
// input loop asks for the clock on every pass, so the digits are put down
// here rather than through printf's formatting.
std::string TimeText(std::size_t length) {
    const std::tm tm = LocalTm(NowMs());
    char text[8];
    const int fields[3] = {tm.tm_hour, tm.tm_min, tm.tm_sec};
    for (int i = 0; i < 3; ++i) {
        text[3 * i] = static_cast<char>('0' + fields[i] / 10 % 10);
        text[3 * i + 1] = static_cast<char>('0' + fields[i] % 10);
        if (i < 2) text[3 * i + 2] = ':';
    }
    return std::string(text, length);
}

}  // namespace

std::string ClockTime() { return TimeText(5); }

std::string TimeOfDayText() { return TimeText(8); }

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

std::string LogStamp() {
    const std::time_t now = static_cast<std::time_t>(NowMs() / 1000);
    std::tm tm{};
    char stamp[32] = "";
    if (localtime_r(&now, &tm) != nullptr) std::strftime(stamp, sizeof stamp, "%b %e %H:%M:%S ", &tm);
    return stamp;
}
