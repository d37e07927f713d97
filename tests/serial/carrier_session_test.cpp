// A real serial line's modem lines under a whole session: the door on a
// pseudo-terminal given DCD and an output queue by a fake modem (the
// LFALL_MODEM_LINES state file). A carrier drop at an idle prompt ends the session at once (the
// door would not wake by itself for most of a minute); the close lets the
// queued output go out before the settings go back, and drops it at once
// when the carrier is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "harness/game_fixture.h"
#include "harness/fake_modem.h"

namespace {

constexpr int Long = 20000;

class CarrierSession : public ::testing::Test {
protected:
    CarrierSession() : modem_(MakeTempDir()) {}
    ~CarrierSession() override {
        std::error_code ignored;
        if (!dir_.Path.empty()) std::filesystem::remove_all(dir_.Path, ignored);
        std::filesystem::remove_all(std::filesystem::path(modem_.StatePath()).parent_path(), ignored);
    }

    // The game's session on the fake modem line, the clock set as the
    // game's tests have it: the next status-line minute
    // is a minute away.
    std::unique_ptr<DoorProcess> Start() {
        dir_ = MakeDoorDir("ROBIN ASH", {{{"A LIGHT IN THE WINDOW", "Things"}}});
        DoorProcessOptions options = GameSessionOptions(dir_);
        options.Env = modem_.Environment();
        auto door = std::make_unique<DoorProcess>(options);
        EXPECT_TRUE(door->WaitCallerText("Hit ENTER to Continue", Long)) << door->CallerScreen().Text();
        return door;
    }

    // Waits until the door has asked for the output queue.
    bool WaitForEvent(const std::string& event) {
        for (int tries = 0; tries < 400; ++tries) {
            std::vector<std::string> events = modem_.Events();
            if (std::find(events.begin(), events.end(), event) != events.end()) return true;
            usleep(25000);
        }
        return false;
    }

    static long IndexOf(const std::vector<std::string>& events, const std::string& event, long from = 0) {
        auto it = std::find(events.begin() + from, events.end(), event);
        return it == events.end() ? -1 : it - events.begin();
    }

    FakeModem modem_;
    DoorDir dir_;
};

TEST_F(CarrierSession, ADropAtAnIdlePromptEndsTheSessionInOrder) {
    auto door = Start();
    ASSERT_TRUE(modem_.WaitWatched());
    const std::string before = ReadFile(dir_.Path + "/DOOR.SYS");
    modem_.SetCarrier(false);
    // Nothing else wakes the idle door before the minute is out.
    EXPECT_EQ(door->WaitExit(Long), 0) << door->SysopScreen().Text();
    EXPECT_TRUE(door->SysopScreen().Contains("Carrier Dropped...")) << door->SysopScreen().Text();
    // Closed in order: the drop file went back (in the door's own number form).
    const std::string after = ReadFile(dir_.Path + "/DOOR.SYS");
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("ROBIN ASH\r\n"), std::string::npos) << after;
    // The line's settings were put back, and no output waited for a caller
    // who is gone.
    const std::vector<std::string> events = modem_.Events();
    EXPECT_NE(IndexOf(events, "tcsetattr"), -1);
}

TEST_F(CarrierSession, TheCloseWaitsForTheQueuedOutputBeforeTheSettingsGoBack) {
    modem_.SetOutputQueue(4000);  // more than a second's worth at 2400
    auto door = Start();
    door->Signal(SIGTERM);
    ASSERT_TRUE(WaitForEvent("outq 4000"));
    modem_.SetOutputQueue(0);
    EXPECT_EQ(door->WaitExit(Long), 0) << door->SysopScreen().Text();
    const std::vector<std::string> events = modem_.Events();
    const long queued = IndexOf(events, "outq 4000");
    const long empty = IndexOf(events, "outq 0", queued);
    ASSERT_NE(empty, -1) << "the door gave up before the queue was empty";
    // The settings stayed until the queue was empty, then went back.
    EXPECT_EQ(IndexOf(events, "tcsetattr", queued), IndexOf(events, "tcsetattr", empty));
    EXPECT_NE(IndexOf(events, "tcsetattr", empty), -1);
    EXPECT_EQ(IndexOf(events, "flush-output"), -1);
}

// A line that never takes its queue (flow control held) keeps the door no
// longer than the bound: the settings go back with the bytes still queued.
TEST_F(CarrierSession, AQueueThatNeverEmptiesHoldsTheCloseOnlySoLong) {
    modem_.SetOutputQueue(4000);
    auto door = Start();
    door->Signal(SIGTERM);
    EXPECT_EQ(door->WaitExit(Long), 0) << door->SysopScreen().Text();
    const std::vector<std::string> events = modem_.Events();
    const long queued = IndexOf(events, "outq 4000");
    ASSERT_NE(queued, -1);
    // Looked again while it waited, then gave up.
    EXPECT_NE(IndexOf(events, "outq 4000", queued + 1), -1);
    EXPECT_NE(IndexOf(events, "tcsetattr", queued), -1);
    EXPECT_EQ(IndexOf(events, "outq 0"), -1);
    EXPECT_EQ(IndexOf(events, "flush-output"), -1);
    // Sleeping between looks (a quarter of the queue's sending time, at
    // most 250 ms), not spinning.
    EXPECT_LT(std::count(events.begin(), events.end(), "outq 4000"), 100);
}

TEST_F(CarrierSession, ACarrierLostDuringTheCloseDropsTheQueueAtOnce) {
    modem_.SetOutputQueue(4000);
    auto door = Start();
    ASSERT_TRUE(modem_.WaitWatched());
    door->Signal(SIGTERM);
    ASSERT_TRUE(WaitForEvent("outq 4000"));
    modem_.SetCarrier(false);
    EXPECT_EQ(door->WaitExit(Long), 0) << door->SysopScreen().Text();
    const std::vector<std::string> events = modem_.Events();
    const long queued = IndexOf(events, "outq 4000");
    const long flushed = IndexOf(events, "flush-output", queued);
    ASSERT_NE(flushed, -1);
    // Thrown away, then the settings back; the queue never ran empty.
    EXPECT_NE(IndexOf(events, "tcsetattr", flushed), -1);
    EXPECT_EQ(IndexOf(events, "outq 0"), -1);
}

}  // namespace
