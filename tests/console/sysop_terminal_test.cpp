// The sysop's terminal on a pseudo-terminal: key decoding through ncurses,
// the screen mirror as a terminal emulator shows it, the plain console,
// closing lines, the bell and the shell.
#include "console/screen.h"
#include "console/sysop.h"
#include "platform/closing_lines.h"
#include "console/window.h"
#include "platform/clock.h"
#include "gatewright/testkit/door_process.h"
#include "platform/wait.h"
#include "harness/wait_passes.h"
#include "sysop_pty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Key(char scan) { return std::string(1, '\0') + scan; }

struct KeyCase {
    const char* Name;
    std::string Typed;
    std::vector<std::string> Keys;
};

class SysopTerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TERM", "xterm", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        pty_ = std::make_unique<SysopPty>();
        ResetWindows();
        int16_t status = 0;
        WinDefine(1, 0, 1, 1, 23, 80, status);
        WinDefine(2, 0, 24, 1, 25, 80, status);
        WinAnsi(1, status);
        WinAnsi(2, status);
        ASSERT_TRUE(OpenSysopTerminalPath(pty_->SlavePath()));
        ASSERT_TRUE(SysopTerminalPresent());
    }
    void TearDown() override {
        CloseSysopTerminal();
        pty_.reset();
    }
    static void Write(int window, std::string_view text) {
        int16_t status = 0;
        WinWrite(window, text, status);
        ASSERT_EQ(status, 0);
    }
    // Starts the mirror and waits until its first picture is on the terminal.
    void StartMirror() {
        Write(1, "mirror up");
        StartScreenMirror();
        ASSERT_TRUE(pty_->WaitScreenText("mirror up"));
    }
    // Types each case's bytes; exactly its keys come from the local keyboard.
    void ExpectKeys(const std::vector<KeyCase>& cases) {
        for (const KeyCase& c : cases) {
            pty_->Type(c.Typed);
            for (const std::string& expected : c.Keys) EXPECT_EQ(AwaitLocalKey(pty_->SlaveFd()), expected) << c.Name;
            EXPECT_FALSE(LocalKeyPending()) << c.Name;
        }
    }

    std::unique_ptr<SysopPty> pty_;
};

TEST_F(SysopTerminalTest, KeysAnXtermSendsAreDecoded) {
    StartMirror();
    const std::vector<KeyCase> cases = {
        {"F3", "\x1bOR", {Key(61)}},
        {"F4", "\x1bOS", {Key(62)}},
        {"F5", "\x1b[15~", {Key(63)}},
        {"F7", "\x1b[18~", {Key(65)}},
        {"F8", "\x1b[19~", {Key(66)}},
        {"F10", "\x1b[21~", {Key(68)}},
        {"Alt-X", "\x1bx", {Key(45)}},
        {"Alt-X shifted", "\x1bX", {Key(45)}},
        {"Alt-N", "\x1bn", {Key(49)}},
        {"Alt-N shifted", "\x1bN", {Key(49)}},
        // The terminal is in a UTF-8 locale: a character's first byte is
        // never taken for an Alt key, whatever its eighth bit.
        {"a Greek letter (first byte 0xCE)", "\xce\xbb" "q", {"q"}},
        {"an Arabic letter (first byte 0xD8)", "\xd8\xb9" "q", {"q"}},
        {"a character whose first byte is 0xEE", "\xee\x80\x80" "q", {"q"}},
        {"a letter code page 437 has", "\xc3\xa9\xc3\xae", {"\x82", "\x8c"}},
        {"ESC alone", "\x1b", {"\x1b"}},
        {"ESC then a letter", "\x1bq", {"\x1b", "q"}},
        {"Enter", "\r", {"\r"}},
        {"Backspace", "\x7f", {"\b"}},
        {"Ctrl-H", "\b", {"\b"}},
        {"letters", "aZ5 ", {"a", "Z", "5", " "}},
        {"a cursor key means nothing", "\x1bOAk", {"k"}},
    };
    ExpectKeys(cases);
}

TEST_F(SysopTerminalTest, InAnEightBitLocaleTheMetaKeySetsTheEighthBit) {
    ::setenv("LC_ALL", "C", 1);
    StartMirror();
    const std::vector<KeyCase> cases = {
        {"Alt-X eight bit", "\xf8", {Key(45)}},
        {"Alt-N eight bit", "\xee", {Key(49)}},
        {"Alt-X shifted, eight bit", "\xd8", {Key(45)}},
        {"Alt-N shifted, eight bit", "\xce", {Key(49)}},
        {"Alt-X with ESC", "\x1bx", {Key(45)}},
        {"another high byte", "\xe9q", {"q"}},
    };
    ExpectKeys(cases);
}

TEST_F(SysopTerminalTest, KeysTypedTogetherAllComeOutInOrder) {
    StartMirror();
    pty_->Type("ab\x1bOScd\x1bx\r");
    std::vector<std::string> got;
    got.push_back(AwaitLocalKey(pty_->SlaveFd()));
    // One read drains the terminal: the rest is already queued.
    EXPECT_TRUE(LocalKeyPending());
    while (LocalKeyPending()) got.push_back(LocalKey());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", Key(62), "c", "d", Key(45), "\r"}));
    EXPECT_EQ(LocalKey(), "");
}

TEST_F(SysopTerminalTest, ScriptedKeysComeBeforeTheTerminals) {
    StartMirror();
    pty_->Type("t");
    QueueLocalKeys(std::string("\0Dz", 3));
    EXPECT_EQ(LocalKey(), Key(68));
    EXPECT_EQ(LocalKey(), "z");
    EXPECT_EQ(AwaitLocalKey(pty_->SlaveFd()), "t");
}

TEST_F(SysopTerminalTest, NoKeyIsReadBeforeTheMirrorStarts) {
    // The terminal is in its own line mode: a whole line makes it readable.
    pty_->Type("a\r");
    pollfd fd{pty_->SlaveFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&fd, 1, 10000), 1);
    EXPECT_EQ(LocalKey(), "");
    EXPECT_FALSE(LocalKeyPending());
    // Nor does it wake the door's wait, which sleeps to its deadline.
    UseSystemClock();
    const WaitPasses pause = WaitThrough(300);
    EXPECT_EQ(pause.Woken, WaitTimedOut);
    EXPECT_LE(pause.Passes, 3);
    // The key is still waiting on the terminal.
    EXPECT_EQ(::poll(&fd, 1, 0), 1);
}

TEST_F(SysopTerminalTest, TypedKeysWakeTheWaitOnceAndStayQueued) {
    StartMirror();
    UseSystemClock();
    pty_->Type("\x1bOSk");
    int64_t start = NowMs();
    unsigned result = 0;
    while (result == 0 && NowMs() < start + 10000) result = WaitForEvents(start + 10000);
    EXPECT_EQ(result, WaitLocalKey);
    // A waiter that does not read the keys (a pause) sleeps on.
    EXPECT_LE(WaitThrough(300).Passes, 3);
    EXPECT_EQ(LocalKey(), Key(62));
    EXPECT_EQ(LocalKey(), "k");
    EXPECT_EQ(LocalKey(), "");
    // During the shell the terminal is the shell's: the wait leaves it alone.
    SuspendScreenMirror();
    pty_->Type("z");
    start = NowMs();
    EXPECT_EQ(WaitForEvents(start + 300), WaitTimedOut);
    EXPECT_GE(NowMs() - start, 250);
    ResumeScreenMirror();
    EXPECT_EQ(AwaitLocalKey(pty_->SlaveFd()), "z");
}

struct CellCase {
    uint8_t Attribute;
    int Foreground, Background;
    bool Blink;
};

TEST_F(SysopTerminalTest, MirrorShowsCharactersColoursAndTheCursor) {
    StartMirror();
    Write(1, "\x1b[H\x1b[1;33;44mHello \xCD\xBA\x01\xDB\x82");
    Write(2, "\x1b[5;31;47mStatus");
    RefreshScreenMirror();
    ASSERT_TRUE(pty_->WaitFor([](const VtScreen& s, const std::string&) {
        return s.Row(1).rfind("Hello ═║☺█é", 0) == 0 && s.Row(24).rfind("Status", 0) == 0;
    })) << pty_->Bytes();
    pty_->Inspect([](const VtScreen& s) {
        EXPECT_EQ(s.Foreground(1, 1), 14);
        EXPECT_EQ(s.Background(1, 1), 1);
        EXPECT_FALSE(s.Blink(1, 1));
        EXPECT_EQ(s.Foreground(24, 1), 4);
        EXPECT_EQ(s.Background(24, 1), 7);
        EXPECT_TRUE(s.Blink(24, 1));
        int row = 0, column = 0;
        s.Cursor(row, column);
        EXPECT_EQ(row, 24);
        EXPECT_EQ(column, 7);
    });

    const std::vector<CellCase> cases = {
        {0x07, 7, 0, false}, {0x0F, 15, 0, false}, {0x1E, 14, 1, false}, {0x08, 8, 0, false},
        {0x70, 0, 7, false}, {0x4A, 10, 4, false}, {0xC1, 1, 4, true},   {0x25, 5, 2, false},
        {0x63, 3, 6, false}, {0x5C, 12, 5, false},
    };
    int16_t status = 0;
    WinSetCursor(1, 5, 1, status);
    for (const CellCase& c : cases) {
        WinSetColor(1, c.Attribute, status);
        Write(1, "#");
    }
    WinSetColor(1, 7, status);
    Write(1, "|end");
    RefreshScreenMirror();
    ASSERT_TRUE(pty_->WaitScreenText("##########|end"));
    pty_->Inspect([&](const VtScreen& s) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const int column = static_cast<int>(i) + 1;
            EXPECT_EQ(s.Foreground(5, column), cases[i].Foreground) << std::hex << int(cases[i].Attribute);
            EXPECT_EQ(s.Background(5, column), cases[i].Background) << std::hex << int(cases[i].Attribute);
            EXPECT_EQ(s.Blink(5, column), cases[i].Blink) << std::hex << int(cases[i].Attribute);
        }
    });
}

// An 80 x 24 terminal keeps the status rows at its bottom; the main
// window's lowest row is left out.
TEST(SmallTerminalTest, StatusRowsStayAtTheBottomOfA24RowTerminal) {
    ::setenv("TERM", "xterm", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    SysopPty pty(24);
    ResetWindows();
    int16_t status = 0;
    WinDefine(1, 0, 1, 1, 23, 80, status);
    WinDefine(2, 0, 24, 1, 25, 80, status);
    WinAnsi(1, status);
    WinAnsi(2, status);
    WinWrite(1, "\x1b[1;1Hbanner row\x1b[22;1Hprompt row\x1b[23;1Hlowest row", status);
    WinWrite(2, "\x1b[24;1Hfirst status\x1b[25;1Hsecond status", status);
    ASSERT_TRUE(OpenSysopTerminalPath(pty.SlavePath()));
    StartScreenMirror();
    ASSERT_TRUE(pty.WaitScreenText("second status")) << pty.Bytes();
    pty.Inspect([](const VtScreen& s) {
        EXPECT_EQ(s.Row(1).rfind("banner row", 0), 0u);
        EXPECT_EQ(s.Row(22).rfind("prompt row", 0), 0u) << s.Text();
        EXPECT_EQ(s.Row(23).rfind("first status", 0), 0u) << s.Text();
        EXPECT_EQ(s.Row(24).rfind("second status", 0), 0u) << s.Text();
        EXPECT_FALSE(s.Contains("lowest row"));
        int row = 0, column = 0;
        s.Cursor(row, column);
        EXPECT_EQ(row, 24);  // window 2's cursor, after "second status"
        EXPECT_EQ(column, 14);
    });
    CloseSysopTerminal();
}

TEST_F(SysopTerminalTest, RefreshDrawsOnlyWhatChanged) {
    Write(1, "\x1b[3;1Ha long line that is drawn once");
    StartMirror();
    ASSERT_TRUE(pty_->WaitScreenText("a long line that is drawn once"));
    pty_->ClearBytes();
    RefreshScreenMirror();  // nothing changed: nothing is sent
    Write(1, "\x1b[10;40HZ");
    RefreshScreenMirror();
    ASSERT_TRUE(pty_->WaitScreenText("Z"));
    const std::string sent = pty_->Bytes();
    EXPECT_EQ(sent.find("drawn once"), std::string::npos) << sent;
    EXPECT_LT(sent.size(), 40u) << sent;
}

TEST_F(SysopTerminalTest, WithoutAUnicodeLocaleTheMirrorUsesLookAlikes) {
    ::setenv("LC_ALL", "C", 1);
    Write(1, "box \xC9\xCD\xBB \xB3\xDB\x82\x01");
    StartScreenMirror();
    ASSERT_TRUE(pty_->WaitScreenText("box +=+ |#eo")) << pty_->Bytes();
}

TEST_F(SysopTerminalTest, BellInAWindowRingsTheTerminalTwice) {
    StartMirror();
    pty_->ClearBytes();
    Write(1, "\a");
    ASSERT_TRUE(pty_->WaitFor(
        [](const VtScreen&, const std::string& raw) { return std::count(raw.begin(), raw.end(), '\a') == 2; }))
        << pty_->Bytes();
}

TEST_F(SysopTerminalTest, PlainConsoleWritesColouredLinesAndReadsALine) {
    PlainClear();
    PlainPrintLine("Hello", 14);
    PlainPrint("x", 1);
    const std::string expected = "\x1b[2J\x1b[H\x1b[0;1;33mHello\x1b[0m\r\n\x1b[0;34mx\x1b[0m";
    ASSERT_TRUE(pty_->WaitBytes(expected)) << pty_->Bytes();
    EXPECT_EQ(pty_->Bytes(), expected);

    pty_->Type("Jane Sysop\r");
    std::string line;
    EXPECT_TRUE(PlainReadLine(line));
    EXPECT_EQ(line, "Jane Sysop");
    // End of input (Ctrl-D on an empty line).
    pty_->Type("\x04");
    EXPECT_FALSE(PlainReadLine(line));
    EXPECT_EQ(line, "");
}

TEST_F(SysopTerminalTest, ClosingLinesFollowTheMirrorsEndOnce) {
    StartMirror();
    AddClosingLine("Time limit reached");
    AddClosingLine("Back to the board");
    StopScreenMirror();
    ASSERT_TRUE(pty_->WaitBytes("Time limit reached\r\nBack to the board\r\n"));
    const std::string tail = "Time limit reached\r\nBack to the board\r\n";
    std::string sent = pty_->Bytes();
    EXPECT_EQ(sent.substr(sent.size() - tail.size()), tail);
    StopScreenMirror();
    Write(1, "after");
    RefreshScreenMirror();
    // Once more through the plain console: the last bytes are its own.
    PlainPrint("marker", 7);
    ASSERT_TRUE(pty_->WaitBytes("marker"));
    sent = pty_->Bytes();
    EXPECT_EQ(sent.find(tail), sent.rfind(tail));
    EXPECT_EQ(sent.find("after"), std::string::npos);
}

TEST_F(SysopTerminalTest, TheMirrorsModesLastOnlyWhileItRuns) {
    termios before{};
    ASSERT_EQ(::tcgetattr(pty_->SlaveFd(), &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON);
    StartMirror();
    termios running{};
    ASSERT_EQ(::tcgetattr(pty_->SlaveFd(), &running), 0);
    EXPECT_FALSE(running.c_lflag & (ICANON | ECHO));
    StopScreenMirror();
    termios after{};
    ASSERT_EQ(::tcgetattr(pty_->SlaveFd(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

class ShellTest : public SysopTerminalTest {
protected:
    void SetUp() override {
        SysopTerminalTest::SetUp();
        dir_ = MakeTempDir();
    }
    void TearDown() override {
        SysopTerminalTest::TearDown();
        ::unsetenv("SHELL");
        std::filesystem::remove_all(dir_);
    }
    std::string Script(const std::string& body) {
        const std::string path = dir_ + "/shell.sh";
        WriteFile(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
        return path;
    }
    std::string dir_;
};

TEST_F(ShellTest, ShellRunsOnTheTerminalAndTheMirrorComesBackWhole) {
    ::setenv("SHELL", Script("test -t 0 && test -t 1 && echo shell-ran-on-the-tty\n"
                                 "terminal=$(tty)\n"
                                 "echo tty-descriptors-$(ls -l /proc/$$/fd | grep -c -- \"$terminal\\$\")\n"
                                 "exit 7\n").c_str(), 1);
    Write(1, "\x1b[5;1Hbefore the shell");
    StartMirror();
    EXPECT_EQ(RunSysopShell(), 7);
    ASSERT_TRUE(pty_->WaitBytes("shell-ran-on-the-tty"));
    // Standard input, output and error only: nothing of the door's leaks in.
    EXPECT_TRUE(pty_->WaitBytes("tty-descriptors-3")) << pty_->Bytes();
    // The whole screen is drawn again over what the shell left.
    ASSERT_TRUE(pty_->WaitFor([](const VtScreen& s, const std::string&) {
        return s.Contains("before the shell") && !s.Contains("shell-ran-on-the-tty");
    })) << pty_->Bytes();
    // ncurses has its modes back: keys decode as before.
    pty_->Type("\x1bOR");
    EXPECT_EQ(AwaitLocalKey(pty_->SlaveFd()), Key(61));
}

TEST_F(ShellTest, ShellThatCannotRunGives127) {
    ::setenv("SHELL", (dir_ + "/no-such-shell").c_str(), 1);
    StartMirror();
    EXPECT_EQ(RunSysopShell(), 127);
    Write(1, "\x1b[8;1Hstill drawing");
    RefreshScreenMirror();
    EXPECT_TRUE(pty_->WaitScreenText("still drawing"));
}

// Standard error redirected into a pipe for the length of a test.
class StderrCapture {
public:
    StderrCapture() {
        if (::pipe2(pipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(pipe_[1], STDERR_FILENO);
    }
    ~StderrCapture() {
        Restore();
        ::close(pipe_[0]);
    }
    std::string Finish() {
        Restore();
        std::string text;
        char buffer[512];
        ssize_t n;
        while ((n = ::read(pipe_[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        return text;
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(pipe_[1]);
        saved_ = -1;
    }
    int pipe_[2] = {-1, -1};
    int saved_ = -1;
};

TEST(HeadlessTest, EverythingWorksOnTheScreenAloneAndNoKeyArrives) {
    EXPECT_FALSE(OpenSysopTerminal(true));
    EXPECT_FALSE(SysopTerminalPresent());
    ResetWindows();
    int16_t status = 0;
    WinDefine(1, 0, 1, 1, 23, 80, status);
    WinAnsi(1, status);
    StartScreenMirror();
    WinWrite(1, "\x1b[1mheadless\a", status);
    RefreshScreenMirror();
    EXPECT_EQ(ScreenRowText(1).substr(0, 8), "headless");
    EXPECT_EQ(ScreenAttr(1, 1), 0x0F);
    EXPECT_EQ(LocalKey(), "");
    EXPECT_FALSE(LocalKeyPending());
    EXPECT_EQ(RunSysopShell(), -1);
    std::string line = "left over";
    EXPECT_FALSE(PlainReadLine(line));
    EXPECT_EQ(line, "");

    QueueLocalKeys(std::string("\0Bq", 3));
    EXPECT_TRUE(LocalKeyPending());
    EXPECT_EQ(LocalKey(), Key(66));
    EXPECT_EQ(LocalKey(), "q");
    EXPECT_EQ(LocalKey(), "");
}

TEST(HeadlessTest, MessagesAndClosingLinesGoToStandardError) {
    EXPECT_FALSE(OpenSysopTerminal(true));
    StderrCapture capture;
    PlainClear();
    PlainPrintLine("Cannot open the drop file", 12);
    PlainPrint("no colour here", 14);
    AddClosingLine("Closing line");
    StopScreenMirror();
    StopScreenMirror();
    EXPECT_EQ(capture.Finish(), "Cannot open the drop file\nno colour hereClosing line\n");
}

TEST(OpenTest, AnythingButATerminalIsRefused) {
    EXPECT_FALSE(OpenSysopTerminalPath("/dev/null"));
    EXPECT_FALSE(OpenSysopTerminalPath("/no/such/terminal"));
    EXPECT_FALSE(SysopTerminalPresent());
}

}  // namespace
