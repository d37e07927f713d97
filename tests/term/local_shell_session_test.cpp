// Whole sessions of the prompts driver with the sysop's F5 shell running on
// the sysop's own terminal while the session ends around it: the board
// ending the door (SIGTERM, SIGHUP), the caller hanging up, the caller's
// time running out.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "gatewright/testkit/door_process.h"
#include "prompts_session_files.h"

namespace {

constexpr int Long = 30000;

// The prompts driver's DOOR.SYS caller with `minutes` left, its lines
// ended by bare LF: the write-back ends them with CR LF, so a CR in the file
// tells it was written back.
struct ShellSession {
    std::string dir = MakeTempDir();

    explicit ShellSession(int minutes = 60) {
        WritePromptsSessionFiles(dir, minutes, "\n");
        // The sysop's shell: it sets the terminal so that a door writing to
        // it from outside the foreground would be stopped, notes a hang-up
        // (or ignores it with SHELL_HUP=ignore), and ends after one line.
        WriteFile(dir + "/shell",
                  "#!/bin/sh\n"
                  "stty tostop\n"
                  "echo $$ > \"$SHELL_DIR/pid\"\n"
                  "case \"$SHELL_HUP\" in\n"
                  "ignore) trap '' HUP ;;\n"
                  "*) trap 'echo hup > \"$SHELL_DIR/hup\"; exit 1' HUP ;;\n"
                  "esac\n"
                  "echo shell-ready\n"
                  "read answer\n"
                  "echo \"shell-read $answer\"\n");
        chmod((dir + "/shell").c_str(), 0755);
    }

    DoorProcessOptions Options(const std::string& hup = "", const std::string& faketime = "") const {
        DoorProcessOptions options;
        options.Program = DRIVER_prompts;
        options.Args = {dir + "/prompts.cfg"};
        options.WorkDir = dir;
        options.Env = {"PROMPT_STEPS=ask 0 Cmd? |show never shown", "SHELL=" + dir + "/shell",
                       "SHELL_DIR=" + dir, "SHELL_HUP=" + hup};
        options.Faketime = faketime;
        return options;
    }

    bool WrittenBack() const { return ReadFile(dir + "/DOOR.SYS").find('\r') != std::string::npos; }
    bool Exists(const std::string& name) const { return access((dir + "/" + name).c_str(), F_OK) == 0; }

    // Whether the shell's process is gone (or only waits to be reaped).
    bool ShellGone() const {
        const std::string pid = ReadFile(dir + "/pid");
        if (pid.empty()) return false;
        const std::string path = "/proc/" + std::to_string(std::stoi(pid)) + "/stat";
        if (access(path.c_str(), F_OK) != 0) return true;
        const std::string stat = ReadFile(path);
        const auto state = stat.rfind(") ");
        return state != std::string::npos && stat[state + 2] == 'Z';
    }
};

void StartShell(DoorProcess& door) {
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long)) << door.CallerScreen().Text();
    door.SendSysop(SysopKeys::F5);
    ASSERT_TRUE(door.WaitCallerText("Sysop has exited to DOS, please wait...", Long));
    ASSERT_TRUE(door.WaitSysopText("shell-ready", Long)) << door.SysopScreen().Text();
}

struct BoardEnding {
    const char* Name;
    int Signal;
    const char* Hup;  // the shell's answer to SIGHUP: "" ends, "ignore" stays
};

}  // namespace

// The board ending the door while the sysop's shell runs: the shell's group
// is hung up (killed when it stays), the door has its terminal back and
// closes in order, goodbye and write-back, within a few seconds.
TEST(LocalShellSession, TheBoardEndingTheDoorEndsTheShell) {
    for (const BoardEnding& ending : {BoardEnding{"SIGTERM", SIGTERM, ""}, BoardEnding{"SIGHUP", SIGHUP, ""},
                                      BoardEnding{"SIGTERM, hang-up ignored", SIGTERM, "ignore"}}) {
        SCOPED_TRACE(ending.Name);
        ShellSession session;
        DoorProcess door(session.Options(ending.Hup));
        StartShell(door);
        const auto start = std::chrono::steady_clock::now();
        door.Signal(ending.Signal);
        EXPECT_EQ(door.WaitExit(Long), 0) << door.SysopScreen().Text();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(session.Exists("hup"), std::string(ending.Hup).empty());
        EXPECT_TRUE(session.ShellGone());
        // Written by the door from the terminal's foreground (the shell's
        // "tostop" would have stopped it otherwise).
        EXPECT_TRUE(door.CallerScreen().Contains("Closing Door")) << door.CallerScreen().Text();
        EXPECT_TRUE(door.SysopScreen().Contains("Closing Door")) << door.SysopScreen().Text();
        EXPECT_FALSE(door.CallerScreen().Contains("never shown"));
        EXPECT_TRUE(session.WrittenBack());
    }
}

namespace {

struct CallerEnding {
    const char* Name;
    bool TimeUp;  // the caller's time runs out instead of the caller hanging up
};

}  // namespace

// The caller leaving while the sysop's shell runs: the drop file goes back
// at once, the shell runs on, and the session ends as it would at a prompt
// when the shell does.
TEST(LocalShellSession, TheCallerLeavingWritesBackAtOnceAndTheShellRunsOn) {
    for (const CallerEnding& ending : {CallerEnding{"hang-up", false}, CallerEnding{"time up", true}}) {
        SCOPED_TRACE(ending.Name);
        // One minute passes in three seconds.
        ShellSession session(ending.TimeUp ? 1 : 60);
        DoorProcess door(session.Options("", ending.TimeUp ? "@2026-12-20 10:00:00 x20" : ""));
        StartShell(door);
        if (!ending.TimeUp) door.HangUpCaller();
        bool written = false;
        for (int waited = 0; waited < Long && !written; waited += 100) {
            door.Pump(100);
            written = session.WrittenBack();
        }
        EXPECT_TRUE(written);
        EXPECT_TRUE(door.Running());
        door.SendSysop("done\r");
        ASSERT_TRUE(door.WaitSysopText("shell-read done", Long)) << door.SysopScreen().Text();
        EXPECT_EQ(door.WaitExit(Long), 0) << door.SysopScreen().Text();
        if (ending.TimeUp) {
            EXPECT_TRUE(door.CallerScreen().Contains("Sorry, but your time is up!")) << door.CallerScreen().Text();
            EXPECT_TRUE(door.CallerScreen().Contains("Closing Door")) << door.CallerScreen().Text();
        } else {
            EXPECT_TRUE(door.SysopScreen().Contains("Carrier Dropped...")) << door.SysopScreen().Text();
        }
        EXPECT_TRUE(door.SysopScreen().Contains("Closing Door")) << door.SysopScreen().Text();
        EXPECT_FALSE(door.CallerScreen().Contains("never shown"));
        EXPECT_FALSE(session.Exists("hup"));
    }
}
