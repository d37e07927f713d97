// The program's end: the clean-up runs once however the program ends, never
// in a child, and signals reach the door through its wait.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gatewright/testkit/door_process.h"
#include "harness/line_pump.h"

namespace {

// driver_line_end run with its standard output on a pipe.
class LineEndProgram {
public:
    LineEndProgram(const std::string& mode, const std::string& port = "") {
        dir_ = MakeTempDir();
        mark_ = dir_ + "/marks";
        int fds[2];
        if (pipe(fds) != 0) return;
        out_ = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> args = {DRIVER_line_end, mark_, mode};
        if (!port.empty()) args.push_back(port);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, DRIVER_line_end, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~LineEndProgram() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    bool WaitOutput(const std::string& text) {
        return PumpUntil(
            [&] {
                char buffer[256];
                ssize_t n = read(out_, buffer, sizeof buffer);
                if (n > 0) output_.append(buffer, static_cast<size_t>(n));
            },
            [&] { return output_.find(text) != std::string::npos; });
    }
    // The raw wait status, or -1 on time-out.
    int WaitEnd() {
        int status = 0;
        bool ended = PumpUntil([] {}, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
        exited_ = ended;
        return ended ? status : -1;
    }
    pid_t Pid() const { return pid_; }
    // What the program marked; "" when it marked nothing.
    std::string Marks() const { return access(mark_.c_str(), F_OK) == 0 ? ReadFile(mark_) : std::string(); }

private:
    std::string dir_, mark_, output_;
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
};

TEST(ProgramEnd, CleanupRunsOnceOnANormalEndAndNotWhenAChildEnds) {
    LineEndProgram program("normal");
    ASSERT_GT(program.Pid(), 0);
    int status = program.WaitEnd();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(program.Marks(), "cleanup\n");
}

TEST(ProgramEnd, TerminateEndsTheWaitAndCleansUpOnce) {
    struct Case {
        const char* mode;
        const char* marks;
    };
    for (Case c : {Case{"terminate", "cleanup\n"}, Case{"handler", "handler\ncleanup\n"}}) {
        LineEndProgram program(c.mode);
        ASSERT_TRUE(program.WaitOutput("waiting")) << c.mode;
        kill(program.Pid(), SIGTERM);
        int status = program.WaitEnd();
        ASSERT_TRUE(WIFEXITED(status)) << c.mode;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(program.Marks(), c.marks);
    }
}

// SIGHUP closes in order through the terminate handler, once; the line
// says for itself whether the caller is still there.
TEST(ProgramEnd, HangupRunsTheTerminateHandler) {
    for (bool lineUp : {true, false}) {
        SCOPED_TRACE(lineUp ? "line up" : "line down");
        PtyPair pty;
        LineEndProgram program("hangup", pty.SlavePath());
        ASSERT_TRUE(program.WaitOutput("waiting"));
        if (!lineUp) pty.HangUp();
        kill(program.Pid(), SIGHUP);
        kill(program.Pid(), SIGHUP);
        int status = program.WaitEnd();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(program.Marks(), lineUp ? "handler\nline up\ncleanup\n" : "handler\ncarrier lost\ncleanup\n");
    }
}

TEST(ProgramEnd, AFatalSignalPutsTheLineSettingsBack) {
    PtyPair pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
    ASSERT_NE(before.c_lflag & ECHO, 0u);
    LineEndProgram program("fatal", pty.SlavePath());
    ASSERT_TRUE(program.WaitOutput("waiting"));
    termios during{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &during), 0);
    EXPECT_EQ(during.c_lflag & ECHO, 0u);

    kill(program.Pid(), SIGINT);
    int status = program.WaitEnd();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    termios after{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag & ~HUPCL);
    // No clean-up in a signal handler: only the settings were put back.
    EXPECT_EQ(program.Marks(), "");
}

}  // namespace
