// Whole runs of lfall on the odd days and hostile files: a FIFO for the drop
// file, the days daylight saving time changes, a high-score file behind a
// stranger's link, a drop file whose directory the door may not write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "door/dropfile_items.h"
#include "dropfile_fixture.h"
#include "gatewright/testkit/door_process.h"

namespace {

constexpr int Wait = 20000;
constexpr uid_t Nobody = 65534;

// A remote caller on COM1 with `minutes` allowed.
std::string RemoteDoorSys(int minutes) {
    return CrLf({"COM1:", "38400", "8", "1", "N", "N", "N", "N", "N", "LEE PARK", "Reno, NV", "", "", "PW", "10",
                 "1", "03/09/26", std::to_string(minutes * 60), std::to_string(minutes), "GR", "24", "Y", "1", "0",
                 "", "5", "Z", "0", "0", "0", "100"});
}

std::string DropLine(const std::string& path, int line) {
    std::vector<std::string> lines = SplitDropFileLines(path, ReadFile(path)).Lines;
    return line <= static_cast<int>(lines.size()) ? lines[line - 1] : "";
}

// A FIFO in the drop file's place used to block the door in open() for
// ever, out of reach of signals and hang-ups.
TEST(ReliabilitySession, AFifoAsTheDropFileEndsAtOnce) {
    SessionDir dir = MakeSessionDir("DOOR.SYS", RemoteDoorSys(45));
    std::filesystem::remove(dir.DropFile);
    ASSERT_EQ(mkfifo(dir.DropFile.c_str(), 0644), 0);
    const auto start = std::chrono::steady_clock::now();
    DoorProcess door(SessionOptions(dir));
    EXPECT_EQ(door.WaitExit(Wait), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(door.WaitSysopText("Drop file ( " + dir.DropFile + " ) is not a regular file"))
        << door.SysopScreen().Text();
    std::filesystem::remove_all(dir.Path);
}

// New York on the days the clocks change: at 10:00 the day is an hour
// longer (3 November) or shorter (10 March) than the wall clock says since
// midnight. A 45-minute caller has 45 minutes on both.
TEST(ReliabilitySession, DaylightSavingDaysGiveTheMinutesAllowed) {
    for (const char* day : {"2024-11-03", "2024-03-10"}) {
        SCOPED_TRACE(day);
        SessionDir dir = MakeSessionDir("DOOR.SYS", RemoteDoorSys(45));
        DoorProcessOptions options = SessionOptions(dir);
        options.Faketime = std::string("@") + day + " 10:00:00";
        options.Env.push_back("TZ=America/New_York");
        DoorProcess door(options);
        ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << door.CallerScreen().Text();
        EXPECT_TRUE(door.WaitSysopText("Timeleft :  45", Wait)) << door.SysopScreen().Row(24);
        LeaveWithQ(door);
        EXPECT_FALSE(door.CallerScreen().Contains("your time is up"));
        // Written back a few seconds later: 45 minutes, or 44 when the run
        // passed a minute's end.
        const std::string left = DropLine(dir.DropFile, 19);
        EXPECT_TRUE(left == " 45 " || left == " 44 ") << left;
        std::filesystem::remove_all(dir.Path);
    }
}

// LFALL.SCR is followed through a link only when the link is the door's
// user's or root's; a stranger's link ends the game with code 70 and what it
// names stays as it was.
TEST(ReliabilitySession, AStrangersLinkForTheHighScoreFileIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "making a link of another user needs root";
    for (bool foreign : {true, false}) {
        SCOPED_TRACE(foreign ? "a stranger's link" : "the door's own link");
        SessionDir dir = MakeSessionDir("DOOR.SYS", RemoteDoorSys(45));
        const std::string victim = dir.Path + "/victim";
        WriteFile(victim, "");
        const std::string link = dir.Path + "/LFALL.SCR";
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        if (foreign) {
            ASSERT_EQ(lchown(link.c_str(), Nobody, Nobody), 0);
        }
        DoorProcess door(SessionOptions(dir));
        ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << door.CallerScreen().Text();
        door.SendCaller("\r");
        ASSERT_TRUE(door.WaitCallerText("Command: V,P,C,Q:", Wait)) << door.CallerScreen().Text();
        door.SendCaller("V\r");
        if (foreign) {
            EXPECT_TRUE(door.WaitCallerText("We got an error code of:    70", Wait)) << door.CallerScreen().Text();
            EXPECT_EQ(door.WaitExit(Wait), 1);
            EXPECT_TRUE(door.WaitSysopText("High-score file ( " + link + " ) is a symbolic link of user 65534"))
                << door.SysopScreen().Text();
            EXPECT_EQ(ReadFile(victim), "");
        } else {
            ASSERT_TRUE(door.WaitCallerText("Hit ENTER to continue", Wait)) << door.CallerScreen().Text();
            door.SendCaller("\r");
            ASSERT_TRUE(door.WaitCallerText("Command: V,P,C,Q:", Wait)) << door.CallerScreen().Text();
            door.SendCaller("Q\r");
            ASSERT_TRUE(door.WaitCallerText("Hit ENTER to continue", Wait)) << door.CallerScreen().Text();
            door.SendCaller("\r");
            EXPECT_EQ(door.WaitExit(Wait), 0);
            EXPECT_EQ(ReadFile(victim).size(), 15u * 36u) << "the session's total went through the link";
        }
        std::filesystem::remove_all(dir.Path);
    }
}

// A SIGHUP while the caller's line is up (the sysop's terminal went away,
// or the BBS sent it) closes the door in order: the caller gets the
// goodbye and the drop file goes back.
TEST(ReliabilitySession, HangupWithTheCallersLineUpClosesInOrder) {
    for (bool terminalGone : {true, false}) {
        SCOPED_TRACE(terminalGone ? "the sysop's terminal hung up" : "SIGHUP from the BBS");
        SessionDir dir = MakeSessionDir("DOOR.SYS", RemoteDoorSys(45));
        DoorProcess door(SessionOptions(dir));
        ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << door.CallerScreen().Text();
        door.SendCaller("\r");
        ASSERT_TRUE(door.WaitCallerText("Command: V,P,C,Q:", Wait)) << door.CallerScreen().Text();
        if (terminalGone)
            door.HangUpSysop();
        else
            door.Signal(SIGHUP);
        EXPECT_TRUE(door.WaitCallerText("Returning you to PCBoard", Wait)) << door.CallerScreen().Text();
        EXPECT_EQ(door.WaitExit(Wait), 0);
        EXPECT_EQ(DropLine(dir.DropFile, 2), " 38400 ") << "written back";
        std::filesystem::remove_all(dir.Path);
    }
}

// Whether a process of `uid` (this process's own when -1) may create a file
// in `dir`: asked of a child that takes that user's identity.
bool MayCreateIn(const std::string& dir, uid_t uid) {
    pid_t child = fork();
    if (child == 0) {
        if (uid != static_cast<uid_t>(-1) && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(2);
        const std::string probe = dir + "/.probe";
        int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) _exit(1);
        close(fd);
        unlink(probe.c_str());
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The BBS lets the door write its drop file (mode 0666) but not the
// directory (root's, 0755): the atomic replacement cannot create its
// temporary file, so the file is rewritten in place. As root, whom no
// directory refuses, the door runs as another user.
TEST(ReliabilitySession, ADropFileInAnUnwritableDirectoryIsWrittenBackInPlace) {
    SessionDir dir = MakeSessionDir("DOOR.SYS", RemoteDoorSys(45));
    WriteFile(dir.Path + "/LFALL.SCR", "");
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path)) chmod(entry.path().c_str(), 0666);
    const bool root = geteuid() == 0;
    ASSERT_EQ(chmod(dir.Path.c_str(), root ? 0755 : 0555), 0);
    const uid_t doorUser = root ? Nobody : static_cast<uid_t>(-1);
    ASSERT_FALSE(MayCreateIn(dir.Path, doorUser)) << "the directory must refuse the door a new file";
    struct stat before {};
    ASSERT_EQ(stat(dir.DropFile.c_str(), &before), 0);

    DoorProcessOptions options = SessionOptions(dir);
    options.StdioCaller = true;  // inherited: no device to open as that user
    options.Faketime.clear();    // on the system clock
    if (root) {
        options.Program = "/usr/bin/setpriv";
        options.Args.insert(options.Args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", LFALL_BINARY});
    }
    DoorProcess door(options);
    LeaveWithQ(door);
    EXPECT_FALSE(door.SysopScreen().Contains("could not be written back")) << door.SysopScreen().Text();
    struct stat after {};
    ASSERT_EQ(stat(dir.DropFile.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten in place, not replaced";
    // The door's own numbers: the page length's line comes back in its form.
    EXPECT_EQ(DropLine(dir.DropFile, 2), " 38400 ");
    const std::string left = DropLine(dir.DropFile, 19);
    EXPECT_TRUE(left == " 45 " || left == " 44 ") << left;
    EXPECT_EQ(DropLine(dir.DropFile, 31), " 100 ");
    chmod(dir.Path.c_str(), 0755);
    std::filesystem::remove_all(dir.Path);
}

}  // namespace
