// The sysop's terminal in a whole process: a small door-library program on
// a pseudo-terminal that is its controlling terminal, looked at through a
// terminal emulator.
#include "gatewright/testkit/door_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

DoorProcessOptions ConsoleDriver() {
    DoorProcessOptions options;
    options.Program = DRIVER_sysop_console;
    options.CallerOnPort = false;
    options.Env = {"SHELL=/bin/sh", "PS1=sysop-shell> "};
    return options;
}

TEST(SysopProcessTest, MirrorKeysAndClosingLine) {
    DoorProcess door(ConsoleDriver());
    ASSERT_TRUE(door.WaitSysopText("Sysop console")) << door.SysopScreen().Text();
    ASSERT_TRUE(door.WaitSysopText("status line"));
    EXPECT_EQ(door.SysopScreen().Foreground(1, 1), 14);
    EXPECT_EQ(door.SysopScreen().Background(1, 1), 1);
    EXPECT_EQ(door.SysopScreen().Foreground(24, 1), 0);
    EXPECT_EQ(door.SysopScreen().Background(24, 1), 7);

    // Keys wake the door's wait, and its refresh before sleeping draws them.
    door.SendSysop(SysopKeys::F3);
    EXPECT_TRUE(door.WaitSysopText("key 00 3D")) << door.SysopScreen().Text();
    door.SendSysop("q");
    EXPECT_TRUE(door.WaitSysopText("key 71"));
    door.SendSysop(SysopKeys::AltN);
    EXPECT_TRUE(door.WaitSysopText("key 00 31"));
    door.SendSysop(SysopKeys::Esc);
    EXPECT_TRUE(door.WaitSysopText("key 1B"));

    door.SendSysop(SysopKeys::F8);
    EXPECT_EQ(door.WaitExit(), 0);
    EXPECT_TRUE(door.WaitSysopText("Closed by F8")) << door.SysopScreen().Text();
}

TEST(SysopProcessTest, ShellRunsInTheTerminalsForeground) {
    DoorProcess door(ConsoleDriver());
    ASSERT_TRUE(door.WaitSysopText("Sysop console"));
    door.SendSysop(SysopKeys::F5);
    ASSERT_TRUE(door.WaitSysopText("sysop-shell> ")) << door.SysopScreen().Text();
    // The shell can read the terminal: it is in the foreground.
    door.SendSysop("echo in-shell-$((6*7)); exit 5\r");
    ASSERT_TRUE(door.WaitSysopText("in-shell-42")) << door.SysopScreen().Text();
    ASSERT_TRUE(door.WaitSysopText("shell done 5")) << door.SysopScreen().Text();
    // The door has its terminal back: keys arrive again.
    door.SendSysop("z");
    EXPECT_TRUE(door.WaitSysopText("key 7A"));
    door.SendSysop(SysopKeys::F8);
    EXPECT_EQ(door.WaitExit(), 0);
}

TEST(SysopProcessTest, WithoutATerminalThereIsNoConsole) {
    DoorProcessOptions options = ConsoleDriver();
    options.SysopTerminal = false;
    DoorProcess door(options);
    EXPECT_EQ(door.WaitExit(), 3);
}

}  // namespace
