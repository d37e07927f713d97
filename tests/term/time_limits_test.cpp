// Time warnings, the end of the caller's time and the idle limit, on the
// fake clock: the wait moves the clock on to each deadline it sleeps for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "gatewright/session.h"
#include "harness/case_name.h"
#include "input_fixture.h"
#include "platform/lifecycle.h"
#include "term/codes.h"
#include "term/input.h"
#include "gatewright/output.h"

namespace {

std::string Warning(const std::string& text) {
    return "\r\n" + AnsiColorCode(12, 0) + text + "\a\r\n";
}

const std::string Five = "You have 5 minutes remaining.";
const std::string Three = "You have 3 minutes remaining.";
const std::string One = "You have 1 minute remaining.";
const std::string TimeUp = "Sorry, but your time is up!";
const std::string Expired = "Sorry, but your keyboard time has expired!";

class TimeLimitTest : public InputTest {};

struct WarningCase {
    const char* name;
    std::vector<double> observed;
    std::vector<std::string> warnings;
};

const WarningCase WarningsOnlyForObservedValuesAndOnceCases[] = {
    {"6, 5, 4", {6, 5, 4}, {Five}},
    {"6 straight to 4", {6, 4}, {}},
    {"5 seen three times", {5, 5, 5}, {Five}},
    {"counting down", {7, 6, 5, 4, 3, 2, 1}, {Five, Three, One}},
    {"5 again after time was added", {5, 6, 5}, {Five}},
    {"3 skipped", {5, 4, 2, 1}, {Five, One}},
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << CaseName(c.name); }

class TimeLimitTestWarningsOnlyForObservedValuesAndOnce
    : public TimeLimitTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(TimeLimitTestWarningsOnlyForObservedValuesAndOnce, Each) {
    const WarningCase& c = GetParam();
    OpenCallerLine();
    for (double minutes : c.observed) TimeWarnings(minutes);
    std::string expected;
    for (const std::string& w : c.warnings) expected += Warning(w);
    EXPECT_EQ(CallerReceived(), expected);
    EXPECT_EQ(DoorSession.TimeCheckFlag, c.warnings.empty() ? "" : "Y");
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeLimitTestWarningsOnlyForObservedValuesAndOnce, ::testing::ValuesIn(WarningsOnlyForObservedValuesAndOnceCases),
                         ::testing::PrintToStringParamName());

TEST_F(TimeLimitTest, TimeUpEndsTheSession) {
    OpenCallerLine();
    EXPECT_SESSION_ENDS(TimeWarnings(0));
    EXPECT_EQ(DoorSession.LastWarning, 99);
    EXPECT_NE(CallerReceivedUntil("\r\n\r\n" + AnsiColorCode(12, 0) + TimeUp + "\a\r\n"), "");
}

TEST_F(TimeLimitTest, WaitingAtAPromptGivesTheFiveMinuteWarningOnce) {
    // 6 minutes left at 10:00, 5 at 10:01, 4 at 10:02; idle at 10:02:50.
    OpenCallerLine();
    StartClock(10, 0, 0, 6);
    DoorSession.IdleTimeout = 170;
    EXPECT_SESSION_ENDS(AskInput("Ask? ", 0, 0, 14));
    EXPECT_EQ(ElapsedMs(), 170000 + GoodbyeMs);
    std::string received = CallerReceivedUntil(Expired + "\a\r\n");
    EXPECT_EQ(Occurrences(received, Warning(Five)), 1) << received;
    EXPECT_EQ(Occurrences(received, "You have"), 1);
    EXPECT_EQ(DoorSession.MinutesLeft, 4);
}

TEST_F(TimeLimitTest, WaitingUntilTheTimeIsUp) {
    OpenCallerLine();
    StartClock(10, 0, 0, 2);
    DoorSession.IdleTimeout = 600;
    EXPECT_SESSION_ENDS(AskInput("Ask? ", 0, 0, 14));
    EXPECT_EQ(ElapsedMs(), 120000 + GoodbyeMs);
    std::string received = CallerReceivedUntil(TimeUp + "\a\r\n");
    EXPECT_EQ(Occurrences(received, Warning(One)), 1) << received;
    EXPECT_EQ(Occurrences(received, Expired), 0);
}

struct IdleCase {
    const char* name;
    int hour, minute, second;
    int idleSeconds;
};

const IdleCase IdleLimitCountsFromThePromptAcrossMidnightCases[] = {
    {"morning", 10, 0, 0, 300},
    {"runs past midnight", 23, 58, 0, 300},
    {"a second before midnight", 23, 59, 59, 300},
    {"ends at midnight exactly", 23, 55, 0, 300},
    {"short limit", 12, 30, 15, 20},
};

void PrintTo(const IdleCase& c, std::ostream* os) { *os << CaseName(c.name); }

class TimeLimitTestIdleLimitCountsFromThePromptAcrossMidnight
    : public TimeLimitTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(TimeLimitTestIdleLimitCountsFromThePromptAcrossMidnight, Each) {
    const IdleCase& c = GetParam();
    OpenCallerLine();
    StartClock(c.hour, c.minute, c.second, 60);
    DoorSession.IdleTimeout = static_cast<float>(c.idleSeconds);
    EXPECT_SESSION_ENDS(AskInput("Ask? ", 0, 0, 14));
    EXPECT_EQ(ElapsedMs(), c.idleSeconds * 1000LL + GoodbyeMs);
    EXPECT_NE(CallerReceivedUntil(AnsiColorCode(12, 0) + Expired + "\a\r\n"), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeLimitTestIdleLimitCountsFromThePromptAcrossMidnight, ::testing::ValuesIn(IdleLimitCountsFromThePromptAcrossMidnightCases),
                         ::testing::PrintToStringParamName());

TEST_F(TimeLimitTest, IgnoredKeysAndBackspaceDoNotKeepTheCallerIn) {
    OpenCallerLine();
    DoorSession.AllowedKeys = "0123456789";
    DoorSession.IdleTimeout = 60;
    CallerTypes(std::string("\b\0xyz\b", 6));
    EXPECT_SESSION_ENDS(AskInput("Ask? ", 0, 0, 14));
    EXPECT_EQ(ElapsedMs(), 60000 + GoodbyeMs);
}

}  // namespace
