// The wall driven as callers use it, with the Gatewright test kit: each
// door started as a BBS starts it, the caller typing on the line, the
// caller's and the sysop's screens read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <gatewright/testkit/bbs_launch.h>

namespace {

constexpr int Wait = 15000;
const std::string Prompt = "Your line (Enter to leave it blank): ";

DoorProcessOptions Launch(const DoorDirectory& dir) { return BbsLaunch(ONELINERS_BINARY, dir); }

// The caller at the prompt, the wall shown above it.
void AtThePrompt(DoorProcess& door) {
    ASSERT_TRUE(door.WaitCallerText(Prompt, Wait)) << door.CallerScreen().Text();
}

}  // namespace

// Two callers, one after the other: the first finds the wall empty and
// writes on it; the second reads that line, in the wall's colour and shown
// as typed (an "@" colour code in it is text), and adds one of their own.
// The file holds both lines, byte for byte; the sysop's status rows show
// the door's name.
TEST(OneLiners, CallersReadTheWallAndAddALine) {
    DoorDirectory dir = MakeDoorDirectory({"Ada Lovelace"});
    {
        DoorProcess door(Launch(dir));
        AtThePrompt(door);
        EXPECT_TRUE(door.CallerScreen().Contains("Nobody has written on the wall yet."));
        EXPECT_TRUE(door.WaitSysopText("ONELINERS 1.0", Wait)) << door.SysopScreen().Text();
        door.SendCaller("first @X0Cpost\r");
        EXPECT_TRUE(door.WaitCallerText("Your line is on the wall.", Wait)) << door.CallerScreen().Text();
        EXPECT_EQ(door.WaitExit(Wait), 0);
    }
    WriteFile(dir.DropPath(), DoorSysText({"Grace Hopper"}));
    DoorProcess door(Launch(dir));
    AtThePrompt(door);
    VtScreen& screen = door.CallerScreen();
    EXPECT_TRUE(screen.Contains("  Ada Lovelace: first @X0Cpost")) << screen.Text();
    EXPECT_EQ(screen.Foreground(3, 3), 11) << "the wall's lines in light cyan";
    door.SendCaller("second\r");
    EXPECT_TRUE(door.WaitCallerText("Your line is on the wall.", Wait)) << screen.Text();
    EXPECT_EQ(door.WaitExit(Wait), 0);
    EXPECT_EQ(ReadFile(dir.Path + "/ONELINERS.TXT"), "Ada Lovelace: first @X0Cpost\nGrace Hopper: second\n");
}

// Two nodes at the wall at once: both lines are kept.
TEST(OneLiners, TwoNodesAddingAtOnceKeepBothLines) {
    DoorDirectory one = MakeDoorDirectory({"Node One"});
    DoorDirectory two = MakeDoorDirectory({"Node Two"});
    DoorProcessOptions second = Launch(two);
    second.WorkDir = one.Path;  // the same door directory, the same wall
    DoorProcess a(Launch(one));
    DoorProcess b(second);
    AtThePrompt(a);
    AtThePrompt(b);
    a.SendCaller("from one\r");
    b.SendCaller("from two\r");
    EXPECT_EQ(a.WaitExit(Wait), 0);
    EXPECT_EQ(b.WaitExit(Wait), 0);
    std::string wall = ReadFile(one.Path + "/ONELINERS.TXT");
    EXPECT_NE(wall.find("Node One: from one\n"), std::string::npos) << wall;
    EXPECT_NE(wall.find("Node Two: from two\n"), std::string::npos) << wall;
    EXPECT_EQ(wall.size(), std::string("Node One: from one\nNode Two: from two\n").size()) << wall;
}

// The session ends at the prompt without a line added: the sysop's F8, the
// caller hanging up, the caller's time running out (a minute left, the clock
// running twenty times fast). Each ends the door with status 0 and leaves
// the wall as it was.
TEST(OneLiners, TheSessionsEndsComeAtThePrompt) {
    struct Ending {
        const char* Name;
        int Minutes;
    };
    for (const Ending ending : {Ending{"sysop's F8", 60}, Ending{"hang-up", 60}, Ending{"time up", 1}}) {
        SCOPED_TRACE(ending.Name);
        DoorDirectory dir = MakeDoorDirectory({"Test Caller", "GR", ending.Minutes});
        DoorProcessOptions options = Launch(dir);
        if (ending.Minutes == 1) options.Faketime = "@2024-03-05 10:00:00 x20";
        DoorProcess door(options);
        AtThePrompt(door);
        door.SendCaller("never sent");
        std::string name = ending.Name;
        if (name == "sysop's F8") {
            door.SendSysop(SysopKeys::F8);
            EXPECT_TRUE(door.WaitCallerText("Sysop requested you return", Wait)) << door.CallerScreen().Text();
        } else if (name == "hang-up") {
            door.HangUpCaller();
        } else {
            EXPECT_TRUE(door.WaitCallerText("Sorry, but your time is up!", 20000)) << door.CallerScreen().Text();
        }
        EXPECT_EQ(door.WaitExit(20000), 0);
        EXPECT_FALSE(door.Running());
        EXPECT_FALSE(std::filesystem::exists(dir.Path + "/ONELINERS.TXT")) << "nothing added";
    }
}
