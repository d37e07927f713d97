// Whole sessions of the prompts driver (DoorOpen, scripted AskInput calls,
// DoorClose) on two pseudo-terminals: the caller's screen rendered by a
// terminal emulator, the sysop typing function keys at the real terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>

#include <unistd.h>

#include "gatewright/testkit/door_process.h"
#include "prompts_session_files.h"

namespace {

// Whole-process waits are generous: the tests run in parallel and under
// sanitizers.
constexpr int Long = 30000;

// The fake clock's speed for the tests of time (see below).
const std::string Fast = " x10";

// The door's clock runs ten times as fast in the tests of time: a minute
// is 6 real seconds. What those tests check is read from the door's own
// output and clock, not from windows of real time: the order of the
// warnings and the messages in the caller's byte stream, the door's status
// line, and the session seconds the driver writes down ("stamp"). The
// steps "sync" and "minutes" start the count at a whole minute of the
// door's clock, so that no test depends on how long the start-up took.
// What is left to real time is only that the door, waiting, wakes within a
// minute of its clock (6 real seconds) of the moment it asked for, and that
// the test answers what it sees within that time. (At twenty times, a door
// held off the processor for 3 seconds on a loaded machine woke a minute
// late and, as designed, skipped the warning of the minute it never saw.)

struct PromptSession {
    std::string dir = MakeTempDir();

    // A DOOR.SYS caller on COM1 at 2400 bps, ANSI, with `minutes` allowed;
    // page bell and caller alarm on, printer off.
    explicit PromptSession(int minutes = 60) { WritePromptsSessionFiles(dir, minutes); }

    DoorProcessOptions Options(const std::string& steps, const std::string& faketime = "") const {
        DoorProcessOptions options;
        options.Program = DRIVER_prompts;
        options.Args = {dir + "/prompts.cfg"};
        options.WorkDir = dir;
        options.Env = {"PROMPT_STEPS=" + steps};
        options.Faketime = faketime;
        return options;
    }

    // The session second of the driver's "stamp" step and of the program's
    // end; -1 for one not written.
    void Stamps(long long& at, long long& ended) const {
        at = ended = -1;
        std::istringstream lines(ReadFile(dir + "/stamps"));
        std::string word;
        long long second = 0;
        while (lines >> word >> second) (word == "at" ? at : ended) = second;
    }
};

const std::string Five = "You have 5 minutes remaining.\a\r\n";
const std::string Three = "You have 3 minutes remaining.\a\r\n";
const std::string Expired = "Sorry, but your keyboard time has expired!\a\r\n";

// The minute of the day shown by the clock of the sysop's status line
// (row 25, columns 74-78 while the X and N flags are off), or -1.
int SysopClockMinute(VtScreen& sysop) {
    const std::string clock = sysop.Row(25).substr(73, 5);
    if (clock.size() != 5 || clock[2] != ':') return -1;
    for (int at : {0, 1, 3, 4})
        if (clock[at] < '0' || clock[at] > '9') return -1;
    return std::stoi(clock.substr(0, 2)) * 60 + std::stoi(clock.substr(3, 2));
}

// The row of the caller's screen that starts with `text`, or 0.
int RowStarting(VtScreen& screen, const std::string& text, int from = 1) {
    for (int row = from; row <= 25; ++row)
        if (screen.Row(row).rfind(text, 0) == 0) return row;
    return 0;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(PromptSession, HotKeyMaximumLengthAndBackspace) {
    PromptSession session;
    DoorProcess door(session.Options("ask -1 Hot? |ask -1 Enter? |ask 3 Three? |ask 0 Any? "));
    ASSERT_TRUE(door.WaitCallerText("Hot? ", Long));
    door.SendCaller("y");
    ASSERT_TRUE(door.WaitCallerText("Got[y]", Long));
    ASSERT_TRUE(door.WaitCallerText("Enter? ", Long));
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Got[]", Long));
    ASSERT_TRUE(door.WaitCallerText("Three? ", Long));
    door.SendCaller("abcd\r");
    ASSERT_TRUE(door.WaitCallerText("Got[abc]", Long));
    ASSERT_TRUE(door.WaitCallerText("Any? ", Long));
    door.ClearCallerBytes();
    door.SendCaller("\b\bhi");
    ASSERT_TRUE(door.WaitCallerBytes("hi", Long));
    door.SendCaller("\b!\r");
    ASSERT_TRUE(door.WaitCallerText("Got[h!]", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);

    VtScreen& screen = door.CallerScreen();
    EXPECT_NE(RowStarting(screen, "Hot? y "), 0) << screen.Text();
    EXPECT_NE(RowStarting(screen, "Three? abc "), 0) << screen.Text();
    EXPECT_NE(RowStarting(screen, "Any? h! "), 0) << screen.Text();
    int hot = RowStarting(screen, "Hot? y");
    EXPECT_EQ(screen.Foreground(hot, 1), 14);  // the prompt in yellow
    EXPECT_EQ(screen.Foreground(hot, 6), 11);  // the answer in light cyan
    // The two Backspaces on the empty answer sent nothing: the first erase
    // the caller saw is the one after "hi".
    const std::string& bytes = door.CallerBytes();
    EXPECT_EQ(bytes.find('\b'), bytes.find("hi") + 2);
    EXPECT_EQ(Count(bytes, "\b \b"), 1);
}

TEST(PromptSession, KeysFromBothSidesMakeOneAnswer) {
    PromptSession session;
    DoorProcess door(session.Options("ask 0 Mixed? "));
    ASSERT_TRUE(door.WaitCallerText("Mixed? ", Long));
    door.SendSysop("ab");
    ASSERT_TRUE(door.WaitCallerText("Mixed? ab", Long));
    door.SendCaller("cd");
    ASSERT_TRUE(door.WaitCallerText("Mixed? abcd", Long));
    door.SendSysop("e");
    ASSERT_TRUE(door.WaitCallerText("Mixed? abcde", Long));
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Got[abcde]", Long));
    // The sysop sees the same answer on the local screen.
    ASSERT_TRUE(door.WaitSysopText("Mixed? abcde", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);
}

TEST(PromptSession, CallerCannotUseTheSysopKeys) {
    PromptSession session;
    DoorProcess door(session.Options("ask 0 Cmd? "));
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long));
    ASSERT_TRUE(door.WaitSysopText("(BA)", Long));
    // NUL + scan codes of F10, F8, F5, F3, Alt-X, and the xterm sequences of
    // the sysop's keys.
    door.SendCaller(std::string("\0D\0B\0?\0=\0-", 10));
    door.SendCaller("\x1b[21~\x1b[19~\x1b[15~\x1bOR\x1bx");
    door.SendCaller("\r");
    // The scan codes stay as plain characters; the NULs, the xterm
    // sequences and ESC x are dropped as the caller's control bytes and
    // escape sequences.
    ASSERT_TRUE(door.WaitCallerText("Hex[44423F3D2D]", Long))
        << door.CallerScreen().Text();
    EXPECT_EQ(door.WaitExit(Long), 0);
    EXPECT_EQ(door.CallerBytes().find("Sysop"), std::string::npos);
    // The flags on the sysop's status line did not move.
    EXPECT_TRUE(door.SysopScreen().Contains("(BA)"));
    EXPECT_FALSE(door.SysopScreen().Contains("(PBA)"));
}

TEST(PromptSession, F8SendsTheCallerBack) {
    PromptSession session;
    DoorProcess door(session.Options("ask 0 Cmd? |show never shown"));
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long));
    door.SendCaller("half");
    ASSERT_TRUE(door.WaitCallerText("Cmd? half", Long));
    door.SendSysop(SysopKeys::F8);
    ASSERT_TRUE(door.WaitCallerText("Sysop requested you return to PCBoard...", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);
    EXPECT_FALSE(door.CallerScreen().Contains("Got["));
    EXPECT_FALSE(door.CallerScreen().Contains("never shown"));
    EXPECT_NE(door.CallerBytes().find("Sysop requested you return to PCBoard...\a"), std::string::npos);
}

TEST(PromptSession, F3TogglesThePrinterFlagOnTheStatusLine) {
    PromptSession session;
    DoorProcess door(session.Options("ask 0 Cmd? "));
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long));
    ASSERT_TRUE(door.WaitSysopText("(BA)", Long));
    door.SendSysop(SysopKeys::F3);
    ASSERT_TRUE(door.WaitSysopText("(PBA)", Long));
    door.SendSysop(SysopKeys::F4);
    ASSERT_TRUE(door.WaitSysopText("(PA)", Long));
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Got[]", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);
}

TEST(PromptSession, ChatWithTheSysopAndBack) {
    PromptSession session;
    // On the fast clock a chat of a few seconds earns a whole minute.
    DoorProcess door(session.Options("time|ask 0 Name? |time", "@2026-12-20 10:00:00" + Fast));
    ASSERT_TRUE(door.WaitCallerText("Name? ", Long));
    ASSERT_TRUE(door.WaitCallerText("Logoff[", Long));
    door.SendCaller("Jo");
    ASSERT_TRUE(door.WaitCallerText("Name? Jo", Long));
    const int promptRow = RowStarting(door.CallerScreen(), "Name? Jo");
    ASSERT_NE(promptRow, 0) << door.CallerScreen().Text();
    door.SendSysop(SysopKeys::F10);
    ASSERT_TRUE(door.WaitCallerText("Sysop started chat at ", Long));
    ASSERT_TRUE(door.WaitCallerText("Hello, JOHN CALLER. This is Morgan Vale. ", Long));
    door.SendCaller("hi");
    ASSERT_TRUE(door.WaitCallerText("Morgan Vale. hi", Long));
    door.SendSysop("yo");
    ASSERT_TRUE(door.WaitCallerText("Morgan Vale. hiyo", Long));
    VtScreen& screen = door.CallerScreen();
    int chatRow = RowStarting(screen, "Hello, JOHN CALLER.");
    ASSERT_NE(chatRow, 0);
    EXPECT_EQ(screen.Foreground(chatRow, 42), 11);  // the caller's keys
    EXPECT_EQ(screen.Foreground(chatRow, 44), 10);  // the sysop's keys
    // The caller's ESC and a NUL + F10 scan code are chat keys, not the
    // sysop's: the chat goes on.
    door.SendCaller(std::string("\x1b\0\x44z", 4));
    ASSERT_TRUE(door.WaitCallerText("Morgan Vale. hiyoDz", Long)) << screen.Text();
    EXPECT_FALSE(screen.Contains("Sysop ended chat"));
    EXPECT_EQ(Count(door.CallerBytes(), "Sysop started chat"), 1);
    // Let more than a minute of the door's clock pass in the chat: the chat
    // started within the minute of its banner, so once the status line's
    // clock shows two minutes later, at least one whole minute has gone.
    const std::string banner = "Sysop started chat at ";
    const std::string::size_type at = door.CallerBytes().find(banner);
    ASSERT_NE(at, std::string::npos);
    const std::string started = door.CallerBytes().substr(at + banner.size(), 5);
    const int chatMinute = std::stoi(started.substr(0, 2)) * 60 + std::stoi(started.substr(3, 2));
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Long);
    while (SysopClockMinute(door.SysopScreen()) < chatMinute + 2 && std::chrono::steady_clock::now() < until)
        door.Pump(50);
    ASSERT_GE(SysopClockMinute(door.SysopScreen()), chatMinute + 2) << door.SysopScreen().Text();
    door.SendSysop(SysopKeys::Esc);
    // An ANSI caller: the screen under the chat comes back, the prompt and
    // the answer so far where they were, the chat gone.
    until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Long);
    while ((RowStarting(screen, "Name? Jo") != promptRow || screen.Contains("Hello, JOHN CALLER")) &&
           std::chrono::steady_clock::now() < until)
        door.Pump(50);
    ASSERT_EQ(RowStarting(screen, "Name? Jo"), promptRow) << screen.Text();
    ASSERT_FALSE(screen.Contains("Hello, JOHN CALLER")) << screen.Text();
    door.SendCaller("e\r");
    ASSERT_TRUE(door.WaitCallerText("Got[Joe]", Long));
    ASSERT_TRUE(door.WaitExit(Long) == 0);

    // "Logoff[ L] Added[ 0]" before, "Logoff[ L+n] Added[ n]" after.
    std::string text = screen.Text();
    auto number = [&](const std::string& label, std::string::size_type from) {
        auto at = text.find(label, from);
        EXPECT_NE(at, std::string::npos) << label;
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
    };
    auto first = text.find("Logoff[");
    int logoffBefore = number("Logoff[", 0);
    int addedBefore = number("Added[", first);
    auto second = text.find("Logoff[", first + 1);
    ASSERT_NE(second, std::string::npos) << text;
    int logoffAfter = number("Logoff[", second);
    int addedAfter = number("Added[", second);
    EXPECT_EQ(addedBefore, 0);
    EXPECT_GE(addedAfter, 1);
    EXPECT_EQ(logoffAfter, logoffBefore + addedAfter);
}

TEST(PromptSession, HangUpAtThePromptClosesTheDoor) {
    PromptSession session;
    DoorProcess door(session.Options("ask 0 Cmd? |show never shown"));
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long));
    door.HangUpCaller();
    ASSERT_TRUE(door.WaitSysopText("Carrier Dropped...", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);
}

TEST(PromptSession, F5RunsTheShellAndComesBack) {
    PromptSession session;
    DoorProcessOptions options = session.Options("ask 0 Cmd? ");
    options.Env.push_back("SHELL=/bin/true");
    DoorProcess door(options);
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long));
    door.SendCaller("ab");
    ASSERT_TRUE(door.WaitCallerText("Cmd? ab", Long));
    door.SendSysop(SysopKeys::F5);
    ASSERT_TRUE(door.WaitCallerText("Sysop has exited to DOS, please wait...", Long));
    ASSERT_TRUE(door.WaitCallerText("Thank you for waiting!", Long));
    door.SendCaller("c\r");
    ASSERT_TRUE(door.WaitCallerText("Got[abc]", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);
    // The screen copy is gone again once the shell is over.
    EXPECT_NE(access((session.dir + "/GW40.BSV").c_str(), F_OK), 0);
}

// A shell that cannot start says so to the sysop, and what the sysop typed
// for it is dropped instead of reaching the caller as input.
TEST(PromptSession, F5WithAShellThatCannotStartSaysSo) {
    PromptSession session;
    DoorProcessOptions options = session.Options("ask 0 Cmd? ");
    options.Env.push_back("SHELL=" + session.dir + "/no-such-shell");
    DoorProcess door(options);
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long));
    door.SendCaller("ab");
    ASSERT_TRUE(door.WaitCallerText("Cmd? ab", Long));
    door.SendSysop(std::string(SysopKeys::F5) + "ls\r");
    ASSERT_TRUE(door.WaitCallerText("Thank you for waiting!", Long));
    EXPECT_TRUE(door.WaitSysopText("The shell ( " + session.dir + "/no-such-shell ) could not be started: "
                                   "No such file or directory", Long))
        << door.SysopScreen().Text();
    EXPECT_FALSE(door.CallerScreen().Contains("could not be started"));
    door.SendCaller("c\r");
    ASSERT_TRUE(door.WaitCallerText("Got[", Long));
    EXPECT_TRUE(door.WaitCallerText("Got[abc]", Long)) << door.CallerScreen().Text();
    EXPECT_EQ(door.WaitExit(Long), 0);
}

// GW40.BSV through a link: the link is replaced, what it names is left.
TEST(PromptSession, F5LeavesTheTargetOfALinkedScreenFileAlone) {
    PromptSession session;
    WriteFile(session.dir + "/victim", "not a screen");
    ASSERT_EQ(symlink((session.dir + "/victim").c_str(), (session.dir + "/GW40.BSV").c_str()), 0);
    DoorProcessOptions options = session.Options("ask 0 Cmd? ");
    options.Env.push_back("SHELL=/bin/true");
    DoorProcess door(options);
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long));
    door.SendSysop(SysopKeys::F5);
    ASSERT_TRUE(door.WaitCallerText("Thank you for waiting!", Long));
    door.SendCaller("x\r");
    ASSERT_TRUE(door.WaitCallerText("Got[x]", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);
    EXPECT_EQ(ReadFile(session.dir + "/victim"), "not a screen");
    EXPECT_NE(access((session.dir + "/GW40.BSV").c_str(), F_OK), 0);
}

TEST(PromptSession, IdleCallerIsSentAwayAcrossMidnight) {
    PromptSession session;
    // The prompt comes a few seconds after 23:58; its 180-second limit runs
    // out after midnight.
    DoorProcess door(session.Options("idle 180|stamp|ask 0 Cmd? ", "@2026-12-20 23:58:00" + Fast));
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long));
    ASSERT_TRUE(door.WaitCallerText("Sorry, but your keyboard time has expired!", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);
    EXPECT_EQ(Count(door.CallerBytes(), Expired), 1);
    long long asked = 0, ended = 0;
    session.Stamps(asked, ended);
    ASSERT_GE(asked, 0);
    ASSERT_LT(asked, 86400) << "the prompt came only after midnight";
    // Not early (the clock of the day wraps at midnight, the limit must not).
    EXPECT_GE(ended, asked + 180);
}

TEST(PromptSession, AKeyMovesTheIdleLimit) {
    PromptSession session;
    // From a whole minute M: 6 minutes left, a 130-second limit. The
    // 5-minute warning comes at M+60 and the caller answers it with a key;
    // the limit then runs out at M+190 at the earliest, after the 3-minute
    // warning of M+180. Counted from the prompt it would have run out at
    // M+130, before that warning.
    DoorProcess door(session.Options("sync|minutes 6|idle 130|ask 0 Cmd? ", "@2026-12-20 10:00:00" + Fast));
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long));
    ASSERT_TRUE(door.WaitCallerBytes(Five, Long));
    door.SendCaller("k");
    ASSERT_TRUE(door.WaitCallerText("Sorry, but your keyboard time has expired!", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);
    const std::string& bytes = door.CallerBytes();
    const auto five = bytes.find(Five);
    ASSERT_NE(five, std::string::npos);
    EXPECT_EQ(bytes.substr(five + Five.size(), 1), "k");  // the echo
    const auto three = bytes.find(Three);
    const auto expired = bytes.find(Expired);
    ASSERT_NE(three, std::string::npos) << bytes;
    ASSERT_NE(expired, std::string::npos) << bytes;
    EXPECT_LT(five, three);
    EXPECT_LT(three, expired);
    EXPECT_EQ(Count(bytes, "You have"), 2);
    EXPECT_EQ(bytes.find("time is up"), std::string::npos);
}

TEST(PromptSession, FiveMinuteWarningOnceWithItsBell) {
    PromptSession session;
    // 6, 5 and 4 minutes left from a whole minute on.
    DoorProcess door(session.Options("sync|minutes 6|ask 0 Cmd? ", "@2026-12-20 10:00:00" + Fast));
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long));
    ASSERT_TRUE(door.WaitCallerBytes(Five, Long)) << door.CallerScreen().Text() << door.SysopScreen().Text();
    // More passes while 5 minutes are left: NUL bytes wake the wait and are
    // dropped as keys.
    door.SendCaller(std::string(3, '\0'));
    ASSERT_TRUE(door.WaitSysopText("Timeleft :  4", Long));
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Got[]", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);
    const std::string& bytes = door.CallerBytes();
    EXPECT_EQ(Count(bytes, "\r\n\x1b[1;31;40m" + Five), 1) << bytes;
    EXPECT_EQ(Count(bytes, "You have"), 1) << bytes;
}

TEST(PromptSession, NoWarningWhenFiveIsNeverSeen) {
    PromptSession session;
    // 6 minutes left at "Start" (the first output, at a whole minute); then
    // the door is busy for two minutes and next looks at 4.
    DoorProcess door(session.Options("sync|minutes 6|show Start|pause 120|ask 0 Cmd? ",
                                     "@2026-12-20 10:00:00" + Fast));
    ASSERT_TRUE(door.WaitCallerText("Start", Long));
    ASSERT_TRUE(door.WaitSysopText("Timeleft :  6", Long));
    ASSERT_TRUE(door.WaitCallerText("Cmd? ", Long));
    ASSERT_TRUE(door.WaitSysopText("Timeleft :  4", Long));
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Got[]", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);
    EXPECT_EQ(door.CallerBytes().find("You have"), std::string::npos) << door.CallerBytes();
}

TEST(PromptSession, TimeRunsOutAtThePrompt) {
    PromptSession session(2);
    DoorProcess door(session.Options("ask 0 Cmd? ", "@2026-12-20 10:00:00" + Fast));
    ASSERT_TRUE(door.WaitCallerText("You have 1 minute remaining.", Long))
        << door.CallerScreen().Text() << door.SysopScreen().Text();
    ASSERT_TRUE(door.WaitCallerText("Sorry, but your time is up!", Long));
    EXPECT_EQ(door.WaitExit(Long), 0);
    const std::string& bytes = door.CallerBytes();
    EXPECT_EQ(Count(bytes, "You have 1 minute remaining.\a"), 1);
    EXPECT_EQ(Count(bytes, "Sorry, but your time is up!\a"), 1);
    EXPECT_EQ(bytes.find("keyboard time"), std::string::npos);
}

}  // namespace
