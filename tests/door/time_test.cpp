#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/sysop.h"
#include "console/window.h"
#include "platform/clock.h"
#include "gatewright/session.h"
#include "term/status.h"

namespace {

class SessionClock : public ::testing::Test {
protected:
    void StartAt(int hour, int minute, int second, int ms = 0) {
        ResetDoorSession();
        SetFakeClock(EpochMsOf(2024, 6, 14, hour, minute, second) + ms);
        MarkSessionStart();
    }
    void TearDown() override { UseSystemClock(); }
};

}  // namespace

TEST_F(SessionClock, MinutesLeftNow) {
    struct Case {
        int startHour, startMinute;  // when the session starts
        float logoffMinute;
        int64_t laterMinutes;        // how long after the start it is asked
        float left;
    };
    const Case cases[] = {
        {9, 50, 600, 0, 10},
        {9, 50, 600, 10, 0},
        // Past the log-off minute the time is up, not nearly a day left.
        {9, 50, 600, 11, 0},
        {9, 50, 600, 300, 0},
        // A session that runs past midnight keeps counting down.
        {23, 0, 1380 + 120, 0, 120},
        {23, 0, 1380 + 120, 90, 30},
        {23, 0, 1380 + 120, 119, 1},
        {23, 0, 1380 + 120, 120, 0},
        {23, 0, 1380 + 120, 121, 0},
    };
    for (const Case& c : cases) {
        StartAt(c.startHour, c.startMinute, 0);
        DoorSession.LogoffMinute = c.logoffMinute;
        AdvanceFakeClock(c.laterMinutes * 60 * 1000);
        EXPECT_EQ(MinutesLeftNow(), c.left)
            << c.startHour << ":" << c.startMinute << " + " << c.laterMinutes << " min";
    }
}

TEST_F(SessionClock, PauseEndsOnTheWholeSecondEvenAcrossMidnight) {
    struct Case {
        int hour, minute, second, ms, seconds;
        int64_t endsAt;
    };
    const Case cases[] = {
        {23, 59, 59, 0, 1, EpochMsOf(2024, 6, 15, 0, 0, 0)},
        {23, 59, 59, 600, 1, EpochMsOf(2024, 6, 15, 0, 0, 0)},
        {23, 59, 58, 0, 5, EpochMsOf(2024, 6, 15, 0, 0, 3)},
        {12, 0, 0, 250, 3, EpochMsOf(2024, 6, 14, 12, 0, 3)},
    };
    for (const Case& c : cases) {
        StartAt(c.hour, c.minute, c.second, c.ms);
        DoorSession.BaudRate = 1;
        DoorSession.ForcedExit = 5;
        PauseSeconds(c.seconds);
        EXPECT_EQ(NowMs(), c.endsAt) << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_EQ(DoorSession.ForcedExit, 0);
    }
}

TEST_F(SessionClock, PauseSleepsThroughAKeyItDoesNotRead) {
    // The sysop's terminal with the screen mirror running and a key typed
    // that nobody reads during the pause: the pause must still sleep to its
    // end. With the fake clock a wait woken at once by the key again and
    // again never moves the clock on, so a spinning pause never ends.
    ::setenv("TERM", "xterm", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    ASSERT_TRUE(OpenSysopTerminalPath(slave));
    ResetWindows();
    int16_t status = 0;
    WinDefine(1, 0, 1, 1, 23, 80, status);
    WinDefine(2, 0, 24, 1, 25, 80, status);
    StartScreenMirror();
    char drawn[8192];
    while (::read(master, drawn, sizeof drawn) > 0) {
    }

    ASSERT_EQ(::write(master, "k", 1), 1);
    // The key has reached the terminal before the pause starts.
    const int watch = ::open(slave.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(watch, 0);
    pollfd typed{watch, POLLIN, 0};
    ASSERT_EQ(::poll(&typed, 1, 20000), 1);
    ::close(watch);

    StartAt(12, 0, 0);
    DoorSession.BaudRate = 1;
    ::alarm(60);  // a pause that spins ends the test here instead of hanging
    PauseSeconds(2);
    ::alarm(0);
    EXPECT_EQ(NowMs(), EpochMsOf(2024, 6, 14, 12, 0, 2));
    // The key is still there for the next prompt.
    EXPECT_EQ(LocalKey(), "k");
    CloseSysopTerminal();
    ::close(master);
}
