// Sessions that a file ends in the middle, as a sysop of a daemon-run door
// meets them: the caller gets the game's failure screen with its fixed
// wording and code, the run ends with status 1, and one line names the file,
// what was being done and the system's reason, on the sysop's terminal (or
// standard error) and in the log.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dropfile_fixture.h"
#include "gatewright/testkit/door_process.h"

namespace {

constexpr int Wait = 20000;

std::string RemoteDoorSys() {
    return CrLf({"COM1:", "38400", "8", "1", "N", "N", "N", "N", "N", "LEE PARK", "Reno, NV", "", "", "PW", "10",
                 "1", "03/09/26", "2700", "45", "GR", "24", "Y", "1", "0", "", "5", "Z", "0", "0", "0", "100"});
}

// A small file system mounted for the test and taken away after it; not
// there when this process may not mount (then the case is skipped).
class TestMount {
public:
    TestMount(const std::string& path, const std::string& options, unsigned long flags) : path_(path) {
        std::filesystem::create_directories(path);
        mounted_ = ::mount("lfall-test", path.c_str(), "tmpfs", flags, options.c_str()) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~TestMount() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;
    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }

private:
    std::string path_;
    bool mounted_ = false;
    std::string why_;
};

// The session directory's configuration with the high-score directory
// (line 5) set to `scores`.
void SetScoreDirectory(const SessionDir& dir, const std::string& scores) {
    std::string config = ReadFile(dir.Config());
    const std::string reserved = "\r\n\r\nreserved\r\n";
    config.replace(config.find(reserved), reserved.size(), "\r\n" + scores + "\r\nreserved\r\n");
    WriteFile(dir.Config(), config);
}

// Fills the file system of `directory` to the last block.
void FillUp(const std::string& directory) {
    const std::string path = directory + "/filler";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::string block(1024, 'x');
    while (std::fwrite(block.data(), 1, block.size(), file) == block.size() && std::fflush(file) == 0) {
    }
    std::fclose(file);
}

struct Case {
    const char* Name;
    // Puts the fault in place; false skips the case (with `skip` saying why).
    std::function<bool(const SessionDir&, std::string& skip)> Arrange;
    const char* Keys;     // the caller's keys after the title's Enter ("" when it fails before the title)
    int Code;             // the game's code on the caller's screen
    std::string Logged;   // the line after "node 1, drop file ...: ", {dir} the session directory
    bool AsAnotherUser = false;
};

TEST(FailureSession, AFileThatEndsTheSessionIsNamedLoggedAndEndsWithStatusOne) {
    std::vector<std::unique_ptr<TestMount>> mounts;
    const Case cases[] = {
        {"a puzzle file nobody but its owner may read",
         [](const SessionDir& dir, std::string&) {
             return chmod((dir.Path + "/topic1.txt").c_str(), 0) == 0;
         },
         "", 70, "Puzzle file ( {dir}/topic1.txt ) cannot be opened: Permission denied (error code 70)", true},
        {"a puzzle file without its END line",
         [](const SessionDir& dir, std::string&) {
             WriteFile(dir.Path + "/topic1.txt", "TEAPOT\r\n");
             return true;
         },
         "", 62, "Puzzle file ( {dir}/topic1.txt ) ends before its END line (error code 62)"},
        {"LFALL.SCR a directory",
         [](const SessionDir& dir, std::string&) {
             return std::filesystem::create_directory(dir.Path + "/LFALL.SCR");
         },
         "V\r", 75, "High-score file ( {dir}/LFALL.SCR ) cannot be opened: Is a directory (error code 75)"},
        {"LFALL.SCR a dangling link",
         [](const SessionDir& dir, std::string&) {
             return symlink((dir.Path + "/gone/LFALL.SCR").c_str(), (dir.Path + "/LFALL.SCR").c_str()) == 0;
         },
         "V\r", 53,
         "High-score file ( {dir}/LFALL.SCR ) cannot be opened: No such file or directory (error code 53)"},
        // An access failure at the update is tried twice: still one line.
        {"LFALL.SCR a FIFO at the session's end",
         [](const SessionDir& dir, std::string&) { return mkfifo((dir.Path + "/LFALL.SCR").c_str(), 0644) == 0; },
         "Q\r", 75, "High-score file ( {dir}/LFALL.SCR ) is not a regular file (error code 75)"},
        {"a read-only high-score directory",
         [&mounts](const SessionDir& dir, std::string& skip) {
             mounts.push_back(std::make_unique<TestMount>(dir.Path + "/scores", "size=64k", MS_RDONLY));
             skip = "cannot mount a file system here: " + mounts.back()->Why();
             SetScoreDirectory(dir, dir.Path + "/scores/");
             return mounts.back()->Mounted();
         },
         "Q\r", 75,
         "High-score file ( {dir}/scores/LFALL.SCR ) cannot be opened: Read-only file system (error code 75)"},
        {"a full disk for the high scores",
         [&mounts](const SessionDir& dir, std::string& skip) {
             mounts.push_back(std::make_unique<TestMount>(dir.Path + "/scores", "size=64k", 0));
             skip = "cannot mount a file system here: " + mounts.back()->Why();
             if (!mounts.back()->Mounted()) return false;
             SetScoreDirectory(dir, dir.Path + "/scores/");
             FillUp(dir.Path + "/scores");
             return true;
         },
         "P\r*\r\rQ\r", 61,
         "High-score file ( {dir}/scores/LFALL.SCR ) cannot be written: No space left on device (error code 61)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SessionDir dir = MakeSessionDir("DOOR.SYS", RemoteDoorSys());
        std::string skip;
        if (!c.Arrange(dir, skip)) {
            std::filesystem::remove_all(dir.Path);
            GTEST_SKIP() << skip;
        }
        auto fill = [&dir](std::string text) {
            for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir.Path);
            return text;
        };
        const std::string log = MakeTempDir() + "/log";
        DoorProcessOptions options = SessionOptions(dir);
        options.Env = {"LFALL_LOG_FILE=" + log};
        if (c.AsAnotherUser && geteuid() == 0) {
            // Root reads any file: the door runs as another user, on an
            // inherited line, in a directory that user may write.
            chmod(dir.Path.c_str(), 0777);
            chmod(dir.DropFile.c_str(), 0666);
            chmod(std::filesystem::path(log).parent_path().c_str(), 0777);
            // The watch socket goes where that user may make its run
            // directory: the test's own is root's.
            options.Env.push_back("XDG_RUNTIME_DIR=" + dir.Path);
            options.StdioCaller = true;
            options.Faketime.clear();  // on the system clock
            options.Program = "/usr/bin/setpriv";
            options.Args.insert(options.Args.begin(),
                                {"--reuid=65534", "--regid=65534", "--clear-groups", LFALL_BINARY});
        }
        DoorProcess door(options);
        if (*c.Keys != '\0') {
            ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << door.CallerScreen().Text();
            door.SendCaller("\r");
            for (const char* key = c.Keys; *key != '\0'; ++key) {
                door.Pump(*key == '\r' ? 1000 : 100);
                door.SendCaller(std::string(1, *key));
            }
        }
        // The caller's screen as the game has it.
        ASSERT_TRUE(door.WaitCallerText("We got an error code of:    " + std::to_string(c.Code), Wait))
            << door.CallerScreen().Text();
        EXPECT_TRUE(door.CallerScreen().Contains("PROBLEM!!!!   Please notify the sysop"));
        EXPECT_EQ(door.CallerScreen().Contains("Trouble writing SCORE file!"), c.Code == 70 || c.Code == 75);
        EXPECT_EQ(door.WaitExit(Wait), 1) << door.SysopScreen().Text();
        // On the sysop's terminal after its screen stopped.
        EXPECT_TRUE(door.WaitSysopText(fill(c.Logged), Wait)) << door.SysopScreen().Text();
        // One line in the log, and nothing else went wrong.
        EXPECT_EQ(LogFileLines(log), std::vector<std::string>{"lfall[" + std::to_string(door.Pid()) +
                                                               "]: node 1, drop file " + dir.DropFile + ": " +
                                                               fill(c.Logged)});
        mounts.clear();
        std::filesystem::remove_all(dir.Path);
        std::filesystem::remove_all(std::filesystem::path(log).parent_path());
    }
}

}  // namespace
