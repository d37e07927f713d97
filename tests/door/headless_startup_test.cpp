// Start-up without a sysop's terminal (run by a BBS with no controlling
// terminal): the messages go to standard error, and local mode, having
// nobody to ask, ends plainly instead of waiting.
#include <gtest/gtest.h>

#include <string>

#include "gatewright/testkit/door_process.h"

namespace {

constexpr int Long = 20000;

DoorProcessOptions Headless(std::vector<std::string> args, const std::string& dir) {
    DoorProcessOptions options;
    options.Args = std::move(args);
    options.CallerOnPort = false;
    options.SysopTerminal = false;  // standard error still reaches the pty
    options.WorkDir = dir;
    return options;
}

}  // namespace

TEST(HeadlessStartup, MessagesGoToStandardError) {
    const std::string dir = MakeTempDir();
    struct Case {
        std::vector<std::string> args;
        std::string text;
    };
    const Case cases[] = {
        {{}, "No configuration file given!"},
        {{"Local"}, "Must still include a configuration file for local mode use!"},
        {{"Missing.cfg", "local"}, "Configuration file ( Missing.cfg ) not found!"},
    };
    for (const Case& c : cases) {
        DoorProcess door(Headless(c.args, dir));
        // The door could not run: status 1.
        EXPECT_EQ(door.WaitExit(Long), 1) << c.text;
        EXPECT_TRUE(door.SysopScreen().Contains(c.text)) << door.SysopScreen().Text();
    }
}

TEST(HeadlessStartup, LocalModeWithoutATerminalEndsWithAClearMessage) {
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/Door.Cfg", "door.sys\r\nThe Test Board\r\nMorgan\r\nVale\r\n");
    DoorProcess door(Headless({"Door.Cfg", "LOCAL"}, dir));
    EXPECT_EQ(door.WaitExit(Long), 1);
    VtScreen& screen = door.SysopScreen();
    EXPECT_TRUE(screen.Contains("Local mode: no sysop's terminal to ask for a name on.")) << screen.Text();
    // Nothing is asked where nobody can answer.
    EXPECT_FALSE(screen.Contains("Please enter your full complete name")) << screen.Text();
}
