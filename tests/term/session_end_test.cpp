// Every end of a session reaches the one unit that keeps its reason: the
// reason and the moment of the first end stay through the goodbye, and an
// end that comes during the goodbye closes again without taking their place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/local_keys.h"
#include "console/screen.h"
#include "gatewright/door.h"
#include "gatewright/session.h"
#include "harness/case_name.h"
#include "input_fixture.h"
#include "platform/clock.h"
#include "platform/lifecycle.h"
#include "session/session_end.h"
#include "session/session_line.h"
#include "term/input.h"

namespace {

const std::string F8 = std::string(1, '\0') + static_cast<char>(66);

class SessionEndTest : public InputTest {
public:
    // For the arrangements of the table below.
    void StartClockAt(int hour, int minute, int second, int minutesLeft) {
        StartClock(hour, minute, second, minutesLeft);
    }
    void HangUpNow() { HangUp(); }

protected:
    bool LocalScreenShows(const std::string& text) {
        for (int row = 1; row <= 23; ++row)
            if (ScreenRowText(row).find(text) != std::string::npos) return true;
        return false;
    }
};

struct EndCase {
    const char* name;
    void (*arrange)(SessionEndTest& test);
    void (*run)();
    SessionEndReason reason;
    int64_t endsAtMs;  // after the start, on the fake clock
};

void AskAway() { AskInput("Ask? ", 0, 0, 14); }

const EndCase ReasonAndMomentOfTheEndCases[] = {
    {"the sysop's F8", [](SessionEndTest&) { QueueLocalKeys(F8); }, AskAway, SessionEndReason::SysopEnded, 0},
    {"the idle limit", [](SessionEndTest&) { DoorSession.IdleTimeout = 60; }, AskAway,
     SessionEndReason::IdleTimeOut, 60000},
    {"the caller's time",
     [](SessionEndTest& test) {
         test.StartClockAt(10, 0, 0, 2);
         DoorSession.IdleTimeout = 600;
     },
     AskAway, SessionEndReason::TimeUp, 120000},
    {"the caller hanging up", [](SessionEndTest& test) { test.HangUpNow(); }, AskAway,
     SessionEndReason::CarrierLost, 0},
    {"the door closing", [](SessionEndTest&) {}, [] { DoorClose(); }, SessionEndReason::DoorClosed, 0},
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << CaseName(c.name); }

class SessionEndTestReasonAndMomentOfTheEnd : public SessionEndTest,
                                               public ::testing::WithParamInterface<EndCase> {};

TEST_P(SessionEndTestReasonAndMomentOfTheEnd, Each) {
    const EndCase& c = GetParam();
    OpenCallerLine();
    EXPECT_FALSE(SessionOver());
    EXPECT_EQ(LineOutputLimit(), -1);
    c.arrange(*this);
    const int64_t startMs = NowMs() - ElapsedMs();
    EXPECT_THROW(c.run(), ProgramEnd);
    EXPECT_EQ(SessionEndedBy(), c.reason);
    EXPECT_EQ(SessionEndMs() - startMs, c.endsAtMs);
    // The goodbye's three seconds ran after the end; the line's limit for
    // the ending's output counts from the end itself.
    EXPECT_EQ(ElapsedMs(), c.endsAtMs + GoodbyeMs);
    EXPECT_EQ(LineOutputLimit(), SessionEndMs() + EndingOutputMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionEndTestReasonAndMomentOfTheEnd, ::testing::ValuesIn(ReasonAndMomentOfTheEndCases),
                         ::testing::PrintToStringParamName());

TEST_F(SessionEndTest, HangingUpDuringTheGoodbyeClosesAgainAndKeepsTheFirstReason) {
    OpenCallerLine();
    NoteSessionEnd(SessionEndReason::Signal);
    const int64_t endMs = SessionEndMs();
    AdvanceFakeClock(500);
    HangUp();
    EXPECT_THROW(DoorClose(), ProgramEnd);
    EXPECT_EQ(SessionEndedBy(), SessionEndReason::Signal);
    EXPECT_EQ(SessionEndMs(), endMs);
    EXPECT_EQ(DoorSession.BaudRate, 1);
    EXPECT_TRUE(LocalScreenShows("Carrier Dropped..."));
}

}  // namespace
