// A caller who stays connected but stops reading: the door's output fills
// the line and waits for it, and still the BBS's SIGTERM, the sysop's F8
// and the end of the caller's time close the door in order, the drop file
// written back, instead of holding the node until the caller reads again.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "harness/case_name.h"
#include "dropfile_fixture.h"
#include "gatewright/testkit/door_process.h"

namespace {

constexpr int Long = 20000;
// The ending's output is given up 10 seconds after it began and the goodbye
// pauses 3; the door must end well within this.
constexpr int EndWithin = 60000;

// A DOOR.SYS caller at 38400 bps on the caller pseudo-terminal.
struct StalledCaller : BareLfDoorSys {
    StalledCaller() : BareLfDoorSys("38400") {}

    DoorProcessOptions Options(const std::string& steps, const std::string& faketime) const {
        DoorProcessOptions options;
        options.Program = DRIVER_prompts;
        options.Args = {dir + "/door.cfg"};
        options.WorkDir = dir;
        options.Env = {"PROMPT_STEPS=" + steps};
        options.Faketime = faketime;
        return options;
    }
};

struct Ending {
    const char* Name;
    std::string Steps;
    std::string Faketime;
    void (*End)(DoorProcess& door);  // nullptr: the time runs out by itself
};

// Far more than any line's buffer holds.
const std::string Flood = "show Start|flood 20000|show Never";

const Ending Endings[] = {
    {"Sigterm", Flood, "", [](DoorProcess& door) { door.Signal(SIGTERM); }},
    {"SysopF8", Flood, "", [](DoorProcess& door) { door.SendSysop(SysopKeys::F8); }},
    // On a clock 20 times as fast, up to the next whole minute, one minute
    // left from there: the time is up a few seconds into the flood.
    {"TimeUp", "sync|minutes 1|" + Flood, "@2026-12-20 10:00:00 x20", nullptr},
};

class StalledCallerEnds : public ::testing::TestWithParam<Ending> {};

TEST_P(StalledCallerEnds, InOrderWithTheDropFileWrittenBack) {
    const Ending& ending = GetParam();
    StalledCaller caller;
    DoorProcess door(caller.Options(ending.Steps, ending.Faketime));
    door.StopReadingCaller();
    ASSERT_TRUE(door.WaitSysopText("Flood line", Long)) << door.SysopScreen().Text();
    // The flood fills the line and the door waits for it to take more.
    door.Pump(1000);
    ASSERT_TRUE(door.Running());
    if (ending.End != nullptr) ending.End(door);
    EXPECT_EQ(door.WaitExit(EndWithin), 0) << door.SysopScreen().Text();
    EXPECT_TRUE(caller.WrittenBack()) << ReadFile(caller.dir + "/door.sys");
    EXPECT_FALSE(door.SysopScreen().Contains("Never")) << door.SysopScreen().Text();
}

INSTANTIATE_TEST_SUITE_P(Cases, StalledCallerEnds, ::testing::ValuesIn(Endings),
                         [](const auto& info) { return CaseName(info.param.Name); });

}  // namespace
