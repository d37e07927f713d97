// The guide's Synchronet line for Standard I/O, run the way Synchronet's
// xtrn.cpp runs a native program: the command line split at its spaces, the
// door on a pseudo-terminal left in line mode with echo, DOOR.SYS as
// xtrn_sec.cpp writes the 52-line form for a telnet caller of a native
// program (COM0: on line 1, bare LF line ends), and on a hang-up SIGHUP
// with the pseudo-terminal still up, TERM following 5 seconds later.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gatewright/testkit/door_process.h"

namespace {

namespace fs = std::filesystem;
constexpr int Wait = 20000;

// The 52 lines, bare LF, as Synchronet writes them for a native program.
std::string SynchronetDoorSys() {
    const char* lines[] = {
        "COM0:", "38400", "8", "2", "38400", "Y", "Y", "Y", "Y", "NIGHTOWL", "Harbour Town", "555-0100",
        "555-0100", "SECRET", "50", "12", "12/30/26", "2700", "45", "GR", "24", "N", "", "0", "00/00/00", "7",
        "X", "0", "0", "0", "0", "01/01/90", "/sbbs/node2/", "/sbbs/data/", "The Sysop", "NIGHTOWL", "00:00",
        "Y", "N", "Y", "7", "0", "12/30/26", "14:05", "12:00", "0", "0", "0", "0", "", "0", "3"};
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    return text;
}

// Synchronet's split of a command line: at every space, no quoting.
std::vector<std::string> SplitAtSpaces(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; std::getline(in, word, ' ');) words.push_back(word);
    return words;
}

TEST(SynchronetStdio, TheGuidesLinePlaysOnALineModePtyAndEndsOnSigHupWithinFiveSeconds) {
    const std::string dir = MakeTempDir();
    fs::copy(fs::path(LFALL_SOURCE_DIR) / "sample", dir, fs::copy_options::recursive);
    fs::create_directory(dir + "/node2");
    const std::string drop = dir + "/node2/door.sys";
    WriteFile(drop, SynchronetDoorSys());

    // The guide's line with %f filled in and the paths of this directory.
    std::string line = "/usr/local/bin/lfall /srv/lfall/lfall.cfg DROP=%f DOORSYS STDIO";
    line.replace(line.find("%f"), 2, drop);
    line.replace(line.find("/srv/lfall"), 10, dir);
    std::vector<std::string> words = SplitAtSpaces(line);
    ASSERT_EQ(words.size(), 5u);
    DoorProcessOptions options;
    options.Args.assign(words.begin() + 1, words.end() - 1);  // the harness adds STDIO itself
    options.StdioCaller = true;
    options.CallerLineMode = true;
    options.SysopTerminal = false;
    options.WorkDir = dir;
    DoorProcess door(options);

    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << door.CallerScreen().Text();
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Command: V,P,C,Q:", Wait)) << door.CallerScreen().Text();
    // The door took the line raw: keys come one at a time, and the only
    // echo is the door's own.
    struct termios during {};
    ASSERT_TRUE(door.CallerSettings(during));
    EXPECT_FALSE(during.c_lflag & ICANON);
    EXPECT_FALSE(during.c_lflag & ECHO);
    door.ClearCallerBytes();
    door.SendCaller("X");
    ASSERT_TRUE(door.WaitCallerBytes("X", Wait));
    door.Pump(300);
    EXPECT_EQ(door.CallerBytes(), "X");

    // The caller hangs up: SIGHUP, the pseudo-terminal still up.
    const auto hangUp = std::chrono::steady_clock::now();
    door.Signal(SIGHUP);
    const int status = door.WaitExit(Wait);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - hangUp);
    EXPECT_EQ(status, 0);
    EXPECT_LT(took.count(), 5000) << "Synchronet sends SIGTERM after 5 seconds";
    EXPECT_TRUE(door.CallerBytes().find("Click!") != std::string::npos) << "the goodbye, to nobody";
    // Written back, 52 lines kept, the caller's name as Synchronet gave it.
    const std::string back = ReadFile(drop);
    EXPECT_NE(back, SynchronetDoorSys());
    EXPECT_EQ(back.substr(0, 7), "COM0:\r\n");
    EXPECT_NE(back.find("\r\nNIGHTOWL\r\n"), std::string::npos) << back;
    EXPECT_NE(back.find("/sbbs/node2/\n"), std::string::npos) << "lines 32 on as they were";
    // The pseudo-terminal is back in line mode with echo, as Synchronet set it.
    struct termios after {};
    ASSERT_TRUE(door.CallerSettings(after));
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_TRUE(after.c_lflag & ECHO);
    fs::remove_all(dir);
}

}  // namespace
