// The whole-process fixture, driven with small shell programs in place of
// the door: what each terminal shows, keys in both directions, exit
// statuses, hang-ups and the child's surroundings.
#include "gatewright/testkit/door_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace {

// A shell program; with `onPort` its $1 is "PORT=<caller pty>", so
// "${1#PORT=}" is the caller's line.
DoorProcessOptions Shell(const std::string& script, bool onPort = false) {
    DoorProcessOptions options;
    options.Program = "/bin/sh";
    options.Args = {"-c", script, "sh"};
    options.CallerOnPort = onPort;
    return options;
}

TEST(DoorProcess, SysopScreenShowsColouredOutput) {
    DoorProcess door(Shell(R"(printf '\033[2J\033[H\033[1;31mNo file!\033[0m\r\n\033[1;33mExample\033[0m plain\r\n')"));
    ASSERT_EQ(door.WaitExit(), 0);
    VtScreen& screen = door.SysopScreen();
    EXPECT_EQ(screen.Row(1).substr(0, 9), "No file! ");
    EXPECT_EQ(screen.Row(2).substr(0, 14), "Example plain ");
    EXPECT_EQ(screen.Foreground(1, 1), 12);
    EXPECT_EQ(screen.Foreground(1, 8), 12);
    EXPECT_EQ(screen.Foreground(2, 1), 14);
    EXPECT_EQ(screen.Foreground(2, 9), 7);
    EXPECT_NE(door.SysopBytes().find("\x1b[1;31mNo file!"), std::string::npos);
    EXPECT_TRUE(door.CallerBytes().empty());
}

TEST(DoorProcess, CallerLineCarriesBytesBothWays) {
    DoorProcess door(Shell(R"(port="${1#PORT=}"
printf 'Welcome, caller\r\n' > "$port"
IFS= read -r line < "$port"
printf 'sysop saw [%s]\n' "$line"
printf 'bye %s' "$line" > "$port")",
                           true));
    ASSERT_TRUE(door.WaitCallerText("Welcome, caller"));
    door.SendCaller("JOHN DOE\n");
    ASSERT_TRUE(door.WaitSysopText("sysop saw [JOHN DOE]"));
    ASSERT_TRUE(door.WaitCallerBytes("bye JOHN DOE"));
    EXPECT_EQ(door.WaitExit(), 0);
    // The line is raw: the caller's own keys never come back as an echo.
    EXPECT_EQ(door.CallerBytes(), "Welcome, caller\r\nbye JOHN DOE");
    EXPECT_EQ(door.CallerScreen().Row(2).substr(0, 13), "bye JOHN DOE ");
    EXPECT_EQ(door.PortPath().rfind("/dev/pts/", 0), 0u) << door.PortPath();
}

TEST(DoorProcess, CallerScreenCanBeAPcTerminal) {
    DoorProcessOptions options = Shell(R"(printf '\311\315\273 box' > "${1#PORT=}")", true);
    options.CallerCp437 = true;
    DoorProcess door(options);
    ASSERT_TRUE(door.WaitCallerText("\u2554\u2550\u2557 box"));
    EXPECT_EQ(door.CallerBytes(), "\xC9\xCD\xBB box");
    EXPECT_EQ(door.WaitExit(), 0);
}

TEST(DoorProcess, ClearCallerBytesKeepsTheScreen) {
    DoorProcess door(Shell(R"(printf 'one' > "${1#PORT=}")", true));
    ASSERT_TRUE(door.WaitCallerBytes("one"));
    door.ClearCallerBytes();
    EXPECT_TRUE(door.CallerBytes().empty());
    EXPECT_TRUE(door.CallerScreen().Contains("one"));
    EXPECT_EQ(door.WaitExit(), 0);
}

TEST(DoorProcess, KeysTypedAtTheSysopTerminal) {
    // The sysop's terminal is in its ordinary (cooked, echoing) mode.
    DoorProcess door(Shell(R"(IFS= read -r line; echo "got [$line]")"));
    door.SendSysop("hello\r");
    ASSERT_TRUE(door.WaitSysopText("got [hello]"));
    EXPECT_EQ(door.WaitExit(), 0);
    EXPECT_EQ(door.SysopScreen().Row(1).substr(0, 6), "hello ");
}

TEST(DoorProcess, ExitStatuses) {
    struct Case {
        const char* script;
        int status;
    } cases[] = {
        {"exit 0", 0},
        {"exit 1", 1},
        {"exit 3", 3},
        {"kill -TERM $$", 128 + SIGTERM},
        {"kill -KILL $$", 128 + SIGKILL},
    };
    for (const Case& c : cases) {
        DoorProcess door(Shell(c.script));
        EXPECT_EQ(door.WaitExit(), c.status) << c.script;
        EXPECT_FALSE(door.Running()) << c.script;
        EXPECT_EQ(door.WaitExit(), c.status) << c.script << " (asked twice)";
    }
}

TEST(DoorProcess, WaitsTimeOutWhileTheChildRuns) {
    DoorProcess door(Shell("printf 'ready\\n'; exec sleep 60"));
    ASSERT_TRUE(door.WaitSysopText("ready"));
    EXPECT_EQ(door.WaitExit(200), -1);
    EXPECT_TRUE(door.Running());
    EXPECT_FALSE(door.WaitSysopText("never printed", 200));
    EXPECT_FALSE(door.WaitCallerText("never printed", 200));
    door.Signal(SIGTERM);
    EXPECT_EQ(door.WaitExit(), 128 + SIGTERM);
}

TEST(DoorProcess, WaitsEndEarlyOnceTheChildHasEnded) {
    DoorProcess door(Shell("exit 0"));
    ASSERT_EQ(door.WaitExit(), 0);
    // The child is gone: a wait for text it never wrote returns at once,
    // not after its (long) time-out.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(door.WaitSysopText("never", 60000));
    EXPECT_FALSE(door.WaitCallerText("never", 60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(DoorProcess, HangUpIsSeenOnTheLine) {
    // cat ends when the caller's side of the line goes away.
    DoorProcess door(Shell(R"(port="${1#PORT=}"
exec 3<>"$port"
printf 'connected' >&3
cat <&3 >/dev/null
echo "line dropped")",
                           true));
    ASSERT_TRUE(door.WaitCallerText("connected"));
    door.HangUpCaller();
    ASSERT_TRUE(door.WaitSysopText("line dropped"));
    EXPECT_EQ(door.WaitExit(), 0);
    door.SendCaller("after the hang-up");  // nothing to send to, no failure
}

TEST(DoorProcess, DestructorEndsAChildStillRunning) {
    pid_t pid;
    {
        DoorProcess door(Shell("printf 'up\\n'; exec sleep 60"));
        ASSERT_TRUE(door.WaitSysopText("up"));
        pid = door.Pid();
        ASSERT_GT(pid, 0);
    }
    // Killed and reaped: the process id no longer names anything of ours.
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(DoorProcess, ArgumentsAndTerminals) {
    struct Case {
        const char* name;
        bool callerOnPort, stdioCaller, sysopTerminal;
        const char* expectSysop;
        const char* expectCaller;
    } cases[] = {
        {"port", true, false, true, "args=[PORT=/dev/pts/", nullptr},
        {"no port", false, false, true, "args=[]", nullptr},
        {"stdio", true, true, true, "args=[STDIO]", "args=[STDIO]"},
    };
    for (const Case& c : cases) {
        DoorProcessOptions options = Shell(R"(printf 'args=[%s]\r\n' "$*")", c.callerOnPort);
        options.StdioCaller = c.stdioCaller;
        options.SysopTerminal = c.sysopTerminal;
        DoorProcess door(options);
        if (c.expectCaller) {
            EXPECT_TRUE(door.WaitCallerText(c.expectCaller)) << c.name << ": " << door.CallerScreen().Text();
            // Standard output is the caller's: the sysop screen stays empty.
            EXPECT_EQ(door.WaitExit(), 0) << c.name;
            EXPECT_TRUE(door.SysopBytes().empty()) << c.name;
        } else {
            EXPECT_TRUE(door.WaitSysopText(c.expectSysop)) << c.name << ": " << door.SysopScreen().Text();
            EXPECT_EQ(door.WaitExit(), 0) << c.name;
        }
    }
}

TEST(DoorProcess, StdioCallerKeepsTheSysopTerminalAsControllingTerminal) {
    DoorProcessOptions options = Shell(R"(echo "to caller"
echo "to stderr" >&2
echo "to tty" > /dev/tty
IFS= read -r line
echo "caller typed [$line]" > /dev/tty)");
    options.StdioCaller = true;
    DoorProcess door(options);
    ASSERT_TRUE(door.WaitCallerText("to caller"));
    ASSERT_TRUE(door.WaitSysopText("to stderr"));
    ASSERT_TRUE(door.WaitSysopText("to tty"));
    door.SendCaller("abc\n");
    ASSERT_TRUE(door.WaitSysopText("caller typed [abc]"));
    EXPECT_EQ(door.WaitExit(), 0);
    EXPECT_EQ(door.CallerBytes().find("to stderr"), std::string::npos);
    EXPECT_EQ(door.CallerBytes().find("to tty"), std::string::npos);
}

TEST(DoorProcess, WithoutSysopTerminalThereIsNoControllingTerminal) {
    DoorProcessOptions options = Shell(R"((: > /dev/tty) 2>/dev/null && echo "has tty" || echo "no tty")");
    options.SysopTerminal = false;
    DoorProcess door(options);
    ASSERT_TRUE(door.WaitSysopText("tty"));
    EXPECT_EQ(door.WaitExit(), 0);
    EXPECT_TRUE(door.SysopScreen().Contains("no tty")) << door.SysopScreen().Row(1);
}

TEST(DoorProcess, TerminalSizeEnvironmentAndWorkingDirectory) {
    std::string dir = MakeTempDir();
    DoorProcessOptions options = Shell(R"sh(printf 'size=%s term=%s extra=%s pwd=%s\n' "$(stty size < /dev/tty)" "$TERM" "$EXTRA" "$(pwd)")sh");
    options.WorkDir = dir;
    options.Env = {"EXTRA=given", "TERM=ignored-first"};
    options.Env.push_back("TERM=xterm");  // the last entry of a name wins
    DoorProcess door(options);
    ASSERT_EQ(door.WaitExit(), 0);
    EXPECT_TRUE(door.SysopScreen().Contains("size=25 80 term=xterm extra=given pwd=" + dir))
        << door.SysopScreen().Row(1);
    rmdir(dir.c_str());
}

// Programs on the door library read the clock the option gives, and so do
// the programs they start with the same environment.
TEST(DoorProcess, ProgramsCanRunUnderAFakeClock) {
    const std::string clock = DRIVER_clock;
    DoorProcessOptions options = Shell(clock + "; sh -c '" + clock + " child'");
    options.Faketime = "@2001-02-03 23:58:00";
    DoorProcess door(options);
    ASSERT_EQ(door.WaitExit(), 0);
    EXPECT_TRUE(door.SysopScreen().Contains("2001-02-03 23:5")) << door.SysopScreen().Text();
    EXPECT_TRUE(door.SysopScreen().Contains("child 2001")) << door.SysopScreen().Text();
}

TEST(DoorProcess, LargeOutputArrivesWhole) {
    DoorProcess door(Shell(R"(head -c 300000 /dev/zero | tr '\0' 'x' > "${1#PORT=}"; echo done)", true));
    ASSERT_EQ(door.WaitExit(), 0);
    EXPECT_EQ(door.CallerBytes(), std::string(300000, 'x'));
    EXPECT_TRUE(door.SysopScreen().Contains("done"));
}

TEST(DoorProcess, LargeInputIsWrittenWhole) {
    DoorProcess door(Shell(R"(head -c 100000 < "${1#PORT=}" | tr -d 'k' | wc -c | tr -d ' ')", true));
    // The child takes 100000 bytes from the line and counts those that
    // are not the byte sent: none.
    door.SendCaller(std::string(100000, 'k'));
    ASSERT_EQ(door.WaitExit(), 0);
    EXPECT_EQ(door.SysopScreen().Row(1).substr(0, 2), "0 ");
}

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST(DoorProcess, StartingAMissingProgramFailsAndLeavesNothingOpen) {
    int before = OpenDescriptors();
    DoorProcessOptions options;
    options.Program = "/nonexistent/program";
    EXPECT_THROW(DoorProcess door(options), std::runtime_error);
    EXPECT_EQ(OpenDescriptors(), before);
    {
        DoorProcess door(Shell("exit 0", true));
        EXPECT_EQ(door.WaitExit(), 0);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(TestFiles, WriteReadAndTempDirs) {
    std::string first = MakeTempDir(), second = MakeTempDir();
    EXPECT_NE(first, second);
    std::string bytes("line one\r\n\0binary\xff", 19);
    WriteFile(first + "/file.bin", bytes);
    EXPECT_EQ(ReadFile(first + "/file.bin"), bytes);
    WriteFile(first + "/file.bin", "short");
    EXPECT_EQ(ReadFile(first + "/file.bin"), "short");
    EXPECT_THROW(ReadFile(first + "/missing"), std::runtime_error);
    unlink((first + "/file.bin").c_str());
    rmdir(first.c_str());
    rmdir(second.c_str());
}

}  // namespace

namespace {

// A process that exists and has not ended (a zombie has ended).
bool Alive(pid_t pid) {
    std::string stat;
    try {
        stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    } catch (const std::runtime_error&) {
        return false;
    }
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

TEST(DoorProcess, DestructorAlsoEndsWhatTheChildStarted) {
    pid_t grandchild = 0;
    {
        // The sleep ignores the hang-up the end of the session sends it.
        DoorProcess door(Shell("trap '' HUP; sleep 60 & echo \"started $!\"; wait"));
        ASSERT_TRUE(door.WaitSysopText("started "));
        std::string text = door.SysopScreen().Row(1);
        ASSERT_EQ(text.rfind("started ", 0), 0u) << text;
        grandchild = static_cast<pid_t>(std::stol(text.substr(8)));
        ASSERT_GT(grandchild, 0);
        ASSERT_EQ(kill(grandchild, 0), 0);
    }
    // The killed sleep belongs to init now, which may take a moment to reap
    // it (or never does, in a container without one): gone or a zombie.
    bool ended = false;
    for (int tries = 0; tries < 200 && !ended; ++tries) {
        ended = !Alive(grandchild);
        if (!ended) poll(nullptr, 0, 50);
    }
    EXPECT_TRUE(ended);
}

}  // namespace
