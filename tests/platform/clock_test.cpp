// The clock setting LFALL_CLOCK: where the door's clock starts, how fast it
// runs, what the wait sleeps for a span on it, and values it does not take.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "platform/clock.h"
#include "platform/wait.h"

namespace {

int64_t SystemMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class ClockSetting : public ::testing::Test {
protected:
    ~ClockSetting() override {
        unsetenv("LFALL_CLOCK");
        ResetClock();
        ResetWaitState();
    }
    static void Set(const std::string& value) {
        setenv("LFALL_CLOCK", value.c_str(), 1);
        ResetClock();
    }
};

TEST_F(ClockSetting, StartsWhereItIsToldAndRunsAtItsRate) {
    const int64_t start = EpochMsOf(2024, 3, 5, 10, 0, 0);
    struct Case {
        std::string Value;
        int64_t Expected;  // NowMs() right after
        int64_t Sleep;     // SleepMsFor(1001)
    };
    const int64_t now = SystemMs();
    const std::string anchor = " from " + std::to_string(now - 1000);
    const Case cases[] = {
        {"@2024-03-05 10:00:00", start, 1001},
        {"@2024-03-05 10:00:00 x20" + anchor, start + 20 * 1000, 51},
        {"  @2024-03-05 10:00:00   x1000", start, 2},
        {"+3600", now + 3600 * 1000, 1001},
        {"-60 x2" + anchor, now - 60 * 1000 + 1000, 501},
        {"+0 x10" + anchor, now + 9 * 1000, 101},
    };
    for (const Case& c : cases) {
        Set(c.Value);
        // The run between the reading above and here, at the rate, is slack.
        EXPECT_GE(NowMs(), c.Expected) << c.Value;
        EXPECT_LT(NowMs(), c.Expected + 20000) << c.Value;
        EXPECT_EQ(SleepMsFor(1001), c.Sleep) << c.Value;
        EXPECT_EQ(SleepMsFor(0), 0) << c.Value;
    }
    Set("@2024-03-05 10:00:00");
    EXPECT_EQ(TimeOfDayText().substr(0, 5), "10:00");
    EXPECT_EQ(TodayDate().Day, 5);
}

TEST_F(ClockSetting, ValuesItDoesNotTakeLeaveTheSystemClock) {
    for (const char* value : {"", "2024-03-05 10:00:00", "@2024-13-05 10:00:00", "@2024-03-05 10:00",
                              "@2024-03-05 10:00:00 junk", "+10 x0", "+10 x", "+10 x1001", "+ 10", "x20",
                              "+10 from", "+10 from now"}) {
        Set(value);
        const int64_t system = SystemMs();
        EXPECT_LE(std::abs(NowMs() - system), 1000) << '"' << value << '"';
        EXPECT_EQ(SleepMsFor(1001), 1001) << '"' << value << '"';
    }
}

// A wait with a deadline on a clock running twenty times as fast sleeps a
// twentieth of the span, and the clock has reached the deadline after it.
TEST_F(ClockSetting, WaitsSleepOnTheClock) {
    Set("+0 x20");
    const int64_t deadline = NowMs() + 4000;
    const int64_t before = SystemMs();
    EXPECT_EQ(WaitForEvents(deadline), 0u);
    EXPECT_GE(NowMs(), deadline);
    EXPECT_LT(SystemMs() - before, 2000);
}

}  // namespace
