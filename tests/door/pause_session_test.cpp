// Whole sessions of a door on the door library pausing while the caller
// hangs up or the BBS ends it: the pause watches the line and the door closes
// in order, drop file written back.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "dropfile_fixture.h"
#include "gatewright/testkit/door_process.h"

namespace {

constexpr int Long = 20000;

// A DOOR.SYS caller at 2400 bps on the caller pseudo-terminal.
struct RemoteCaller : BareLfDoorSys {
    RemoteCaller() : BareLfDoorSys("2400") {}

    DoorProcessOptions Pausing() const {
        DoorProcessOptions options;
        options.Program = DRIVER_prompts;
        // Keywords in small letters, the configuration name as typed.
        options.Args = {dir + "/door.cfg", "network"};
        options.WorkDir = dir;
        options.Env = {"PROMPT_STEPS=show Start|pause 300|show Never"};
        return options;
    }
};

}  // namespace

TEST(PauseSession, HangUpDuringThePauseClosesTheDoor) {
    RemoteCaller caller;
    DoorProcess door(caller.Pausing());
    ASSERT_TRUE(door.WaitCallerText("Start", Long)) << door.SysopScreen().Text();
    // The lower-case drop-file name was taken for DOOR.SYS, and network mode
    // shows the node (1) on the status line.
    ASSERT_TRUE(door.WaitSysopText("(2400) JOHN CALLER", Long)) << door.SysopScreen().Text();
    EXPECT_EQ(door.SysopScreen().Row(24).substr(0, 2), "1 ");
    door.HangUpCaller();
    ASSERT_TRUE(door.WaitSysopText("Carrier Dropped...", Long)) << door.SysopScreen().Text();
    EXPECT_EQ(door.WaitExit(Long), 0);
    VtScreen& screen = door.SysopScreen();
    EXPECT_FALSE(screen.Contains("Never")) << screen.Text();
    for (int row = 1; row <= 23; ++row) {
        const std::size_t at = screen.Row(row).find("Carrier Dropped...");
        if (at == std::string::npos) continue;
        EXPECT_EQ(screen.Foreground(row, static_cast<int>(at) + 1), 12);
        EXPECT_EQ(screen.Background(row, static_cast<int>(at) + 1), 0);
    }
    EXPECT_TRUE(caller.WrittenBack()) << ReadFile(caller.dir + "/door.sys");
}

TEST(PauseSession, TerminateDuringThePauseIsAForcedExit) {
    RemoteCaller caller;
    DoorProcess door(caller.Pausing());
    ASSERT_TRUE(door.WaitCallerText("Start", Long)) << door.SysopScreen().Text();
    door.Signal(SIGTERM);
    // Closed in order: the goodbye reaches the caller, the drop file goes back.
    ASSERT_TRUE(door.WaitCallerText("Closing Door", Long)) << door.CallerScreen().Text();
    EXPECT_EQ(door.WaitExit(Long), 0);
    EXPECT_FALSE(door.CallerScreen().Contains("Never")) << door.CallerScreen().Text();
    EXPECT_TRUE(caller.WrittenBack()) << ReadFile(caller.dir + "/door.sys");
}

namespace {

size_t CountOf(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

struct SignalInTheGoodbye {
    const char* Name;
    int Number;
};

class GoodbyeSignal : public testing::TestWithParam<SignalInTheGoodbye> {};

}  // namespace

// A SIGTERM or SIGHUP from the BBS while the door is already saying goodbye
// (the caller's line still up) starts no second goodbye: the one under way
// runs to its end for the caller, and the drop file goes back once.
TEST_P(GoodbyeSignal, TheGoodbyeRunsOnOnce) {
    RemoteCaller caller;
    DoorProcessOptions options = caller.Pausing();
    options.Env = {"PROMPT_STEPS=show Start"};
    DoorProcess door(options);
    ASSERT_TRUE(door.WaitCallerText("Closing Door", Long)) << door.CallerScreen().Text();
    door.Signal(GetParam().Number);
    EXPECT_EQ(door.WaitExit(Long), 0);
    door.Pump(100);
    const std::string seen = door.CallerScreen().Text();
    EXPECT_EQ(CountOf(seen, "Closing Door"), 1u) << seen;
    EXPECT_TRUE(door.CallerScreen().Contains("Closing Door . . . Click!")) << seen;
    EXPECT_TRUE(door.CallerScreen().Contains("Please wait . . .")) << seen;
    EXPECT_TRUE(caller.WrittenBack()) << ReadFile(caller.dir + "/door.sys");
}

INSTANTIATE_TEST_SUITE_P(PauseSession, GoodbyeSignal,
                         testing::Values(SignalInTheGoodbye{"Terminate", SIGTERM},
                                         SignalInTheGoodbye{"HangUp", SIGHUP}),
                         [](const testing::TestParamInfo<SignalInTheGoodbye>& info) {
                             return std::string(info.param.Name);
                         });
