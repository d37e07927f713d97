// The one wait and what is registered with it: clients with their
// descriptors and limits, the keyboard, and the local-caller routine.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "platform/lifecycle.h"
#include "platform/platform_reset.h"
#include "platform/wait.h"

namespace {

struct Pipe {
    int Read = -1;
    int Write = -1;
    Pipe() {
        int fds[2];
        if (pipe(fds) == 0) {
            Read = fds[0];
            Write = fds[1];
        }
    }
    ~Pipe() {
        CloseWrite();
        if (Read >= 0) close(Read);
    }
    void CloseWrite() {
        if (Write >= 0) close(Write);
        Write = -1;
    }
};

// What the test clients see, reset by the fixture.
struct ClientLog {
    int Fd = -1;
    int ReadyCalls = 0;
    unsigned ReadyResult = 0;
    short EventsSeen = 0;
    int LongestMs = -1;
} logged;

unsigned CountReady() {
    ++logged.ReadyCalls;
    return logged.ReadyResult;
}
unsigned SawEvents(int, short revents) {
    logged.EventsSeen = revents;
    return WaitCallerInput;
}
void WatchTheFd(WatchList& list) {
    if (logged.Fd >= 0) list.Add(logged.Fd, POLLIN, SawEvents);
}
int Longest() { return logged.LongestMs; }

WaitClient TestClient() {
    WaitClient client;
    client.Ready = CountReady;
    client.Watch = WatchTheFd;
    client.LongestSleepMs = Longest;
    return client;
}

class WaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlatformState();
        logged = ClientLog{};
    }
    void TearDown() override { ResetPlatformState(); }
};

TEST_F(WaitTest, AClientsDescriptorWakesTheWaitAndItsRoutineSaysWhy) {
    Pipe line;
    ASSERT_GE(line.Read, 0);
    logged.Fd = line.Read;
    AddWaitClient(TestClient());
    ASSERT_EQ(write(line.Write, "x", 1), 1);
    // No deadline: only the descriptor can end this wait.
    EXPECT_EQ(WaitForEvents(-1), unsigned{WaitCallerInput});
    EXPECT_TRUE(logged.EventsSeen & POLLIN);
    // Before and after the sleep.
    EXPECT_EQ(logged.ReadyCalls, 2);
}

TEST_F(WaitTest, AClientsReadyWorkEndsTheWaitBeforeItSleepsAndIsServedOnce) {
    logged.ReadyResult = WaitCallerInput;
    AddWaitClient(TestClient());
    AddWaitClient(TestClient());  // the same client again is not a second one
    EXPECT_EQ(WaitForEvents(-1), unsigned{WaitCallerInput});
    // Before and after the look at the descriptors, without a sleep between.
    EXPECT_EQ(logged.ReadyCalls, 2);
}

TEST_F(WaitTest, AClientsLongestSleepBoundsAWaitWithoutDeadline) {
    logged.LongestMs = 5;
    AddWaitClient(TestClient());
    EXPECT_EQ(WaitForEvents(-1), unsigned{WaitTimedOut});
}

TEST_F(WaitTest, ADescriptorNamedTwiceIsWatchedOnceForBothUnderTheFirstRoutine) {
    WatchList list;
    list.Add(7, POLLIN, SawEvents);
    list.Add(7, POLLOUT, nullptr);
    list.Add(8, POLLIN);
    ASSERT_EQ(list.Count, 2);
    EXPECT_EQ(list.Watches[0].Events, POLLIN | POLLOUT);
    EXPECT_EQ(list.Watches[0].OnEvents, SawEvents);
    EXPECT_EQ(list.Watches[1].Fd, 8);
}

// The sysop's keyboard going away ends a local session (the sysop is the
// caller) through the terminate handler; a remote caller's session goes on.
TEST_F(WaitTest, AKeyboardThatGoesAwayEndsOnlyALocalSession) {
    for (bool local : {false, true}) {
        ResetPlatformState();
        Pipe keyboard;
        ASSERT_GE(keyboard.Read, 0);
        SetLocalKeyboard(keyboard.Read, [] { return false; });
        SetSysopIsCaller(local ? +[] { return true; } : +[] { return false; });
        keyboard.CloseWrite();
        if (local) {
            EXPECT_THROW(WaitForEvents(-1), ProgramEnd);
        } else {
            EXPECT_EQ(WaitForEvents(-1), unsigned{WaitTimedOut});
            // The keyboard is no longer asked for: the next wait times out.
            EXPECT_EQ(WaitForEvents(0), unsigned{WaitTimedOut});
        }
    }
}

TEST_F(WaitTest, ARemovedClientIsNoLongerServed) {
    logged.ReadyResult = WaitCallerInput;
    AddWaitClient(TestClient());
    RemoveWaitClient(TestClient());
    EXPECT_EQ(WaitForEvents(0), unsigned{WaitTimedOut});
    EXPECT_EQ(logged.ReadyCalls, 0);
}

// While endings are held, what would end a local session is only reported;
// the first wait after the hold acts on it.
TEST_F(WaitTest, HeldEndingsAreReportedAndLeftForTheNextWait) {
    Pipe keyboard;
    ASSERT_GE(keyboard.Read, 0);
    SetLocalKeyboard(keyboard.Read, [] { return false; });
    SetSysopIsCaller([] { return true; });
    keyboard.CloseWrite();
    {
        EndingsHeld held;
        EXPECT_EQ(WaitForEvents(-1), unsigned{WaitSignal});
        EXPECT_EQ(WaitForEvents(-1), unsigned{WaitSignal});
    }
    EXPECT_THROW(WaitForEvents(-1), ProgramEnd);
}

}  // namespace
