// Runs that end because something failed, as a sysop meets them: the line
// the door fixes, a line naming the device or file and the system's reason,
// exit status 1, and the same lines in the log with the node and the drop
// file (LFALL_LOG_FILE in place of the system log). A normal end is 0 and
// logs nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "dropfile_fixture.h"
#include "gatewright/testkit/door_process.h"

namespace {

constexpr int Long = 20000;

std::string SampleDir() {
    namespace fs = std::filesystem;
    std::string dir = MakeTempDir();
    fs::path sample = fs::path(LFALL_SOURCE_DIR) / "sample";
    fs::copy_file(sample / "lfall.cfg", fs::path(dir) / "lfall.cfg");
    fs::copy(sample / "topics", fs::path(dir) / "topics", fs::copy_options::recursive);
    return dir;
}

// A telnet DOOR32.SYS with `handle` on line 2 and `node` on line 11.
std::string Door32Sys(const std::string& handle, const std::string& node) {
    return "2\r\n" + handle + "\r\n38400\r\nThe Lantern Room\r\n17\r\nRosa Delgado\r\nMarigold\r\n50\r\n44\r\n1\r\n" +
           node + "\r\n";
}

std::string ReadIfThere(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? ReadFile(path) : std::string();
}

TEST(FailureEnd, EachFailureGivesItsLinesStatusAndLogLines) {
    struct Case {
        const char* name;
        std::string dataBits;                  // line 3 of the DOOR.SYS written
        std::vector<std::string> args;         // after "lfall.cfg"; {dir} stands for the directory
        std::vector<std::string> lines;        // on the sysop's terminal, in order
        std::string logged;                    // the first log line, after its time stamp and
                                               // "lfall[pid]: ", the drop file's path made whole
        std::string door32 = Door32Sys("250", "4");  // the door32.sys written
    };
    const std::string D = "{dir}";
    const Case cases[] = {
        {"port that does not exist", "8", {"PORT=/nonexistent"},
         {"Error -9 opening comm port", "/nonexistent: No such file or directory"},
         "node 3, drop file {dir}/DOOR.SYS: Error -9 opening comm port"},
        {"port that is a plain file", "8", {"PORT={dir}/lfall.cfg"},
         {"Error -9 opening comm port", "{dir}/lfall.cfg: not a terminal or socket"},
         "node 3, drop file {dir}/DOOR.SYS: Error -9 opening comm port"},
        {"data bits neither 7 nor 8", "6", {},
         {"Error -4 opening comm port", "Drop file ( DOOR.SYS ) line 3: data bits 6, the line takes 7 or 8"},
         "node 3, drop file {dir}/DOOR.SYS: Error -4 opening comm port"},
        {"drop file missing", "8", {"DROP={dir}/node9/DOOR.SYS"},
         {"Could not find ( {dir}/node9/DOOR.SYS )!", "{dir}/node9/DOOR.SYS: No such file or directory"},
         "drop file {dir}/node9/DOOR.SYS: Could not find ( {dir}/node9/DOOR.SYS )!"},
        {"drop file a directory", "8", {"DROP={dir}/topics", "DOORSYS"},
         {"Drop file ( {dir}/topics ) is not a regular file"},
         "drop file {dir}/topics: Drop file ( {dir}/topics ) is not a regular file"},
        {"DOOR32.SYS socket handle not open", "8", {"DROP={dir}/door32.sys"},
         {"Drop file ( {dir}/door32.sys ) line 2: handle 250 is not open: Bad file descriptor"},
         "node 4, drop file {dir}/door32.sys: Drop file ( {dir}/door32.sys ) line 2: handle 250 is not open: "
         "Bad file descriptor"},
        // Read as the number at its start, "0x5" would be descriptor 0.
        {"DOOR32.SYS handle with more after its number", "8", {"DROP={dir}/door32.sys"},
         {"Drop file ( {dir}/door32.sys ) line 2 (handle) is not a whole number: 0x5"},
         "drop file {dir}/door32.sys: Drop file ( {dir}/door32.sys ) line 2 (handle) is not a whole number: 0x5",
         Door32Sys("0x5", "4")},
        {"DOOR32.SYS node the door cannot serve", "8", {"DROP={dir}/door32.sys"},
         {"Drop file ( {dir}/door32.sys ) line 11 (node) is 99999999, not a node the door can serve (0 to 65535)"},
         "drop file {dir}/door32.sys: Drop file ( {dir}/door32.sys ) line 11 (node) is 99999999, not a node the "
         "door can serve (0 to 65535)",
         Door32Sys("250", "99999999")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = SampleDir();
        auto fill = [&dir](std::string text) {
            for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
            return text;
        };
        WriteFile(dir + "/DOOR.SYS", HarbourDoorSys({.Name = "ROBIN ASH", .DataBits = c.dataBits}));
        WriteFile(dir + "/door32.sys", c.door32);
        DoorProcessOptions options;
        options.Args = {"lfall.cfg"};
        for (const std::string& arg : c.args) options.Args.push_back(fill(arg));
        // The failing device is the one named; the test's own pty is not offered.
        options.CallerOnPort = c.args.empty() || c.args[0].rfind("PORT=", 0) != 0;
        options.WorkDir = dir;
        options.Env = {"LFALL_LOG_FILE=" + dir + "/log"};
        DoorProcess door(options);
        EXPECT_EQ(door.WaitExit(Long), 1) << door.SysopScreen().Text();
        // The rows end to end, so a line wrapped at column 80 reads whole.
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += door.SysopScreen().Row(row);
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            // Each line whole on its row, after the one before.
            std::size_t found = screen.find(fill(line), at);
            ASSERT_NE(found, std::string::npos) << fill(line) << "\n" << screen;
            at = found + fill(line).size();
        }
        const std::vector<std::string> log = LogFileLines(dir + "/log");
        // One log line for each line shown.
        ASSERT_EQ(log.size(), c.lines.size()) << ReadIfThere(dir + "/log");
        EXPECT_EQ(log[0], "lfall[" + std::to_string(door.Pid()) + "]: " + fill(c.logged));
        std::filesystem::remove_all(dir);
    }
}

// The session ran, but the drop file cannot go back (its directory is gone
// by the end): the caller still gets the goodbye, the sysop the reason,
// and the run is a failure.
TEST(FailureEnd, ADropFileThatCannotBeWrittenBackEndsWithStatusOne) {
    const std::string dir = SampleDir();
    std::filesystem::create_directory(dir + "/node1");
    WriteFile(dir + "/node1/DOOR.SYS", HarbourDoorSys({.Name = "ROBIN ASH"}));
    DoorProcessOptions options;
    options.Args = {"lfall.cfg", "DROP=" + dir + "/node1/DOOR.SYS"};
    options.WorkDir = dir;
    options.Env = {"LFALL_LOG_FILE=" + dir + "/log"};
    DoorProcess door(options);
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Long)) << door.CallerScreen().Text();
    std::filesystem::remove_all(dir + "/node1");
    door.HangUpCaller();
    EXPECT_EQ(door.WaitExit(Long), 1) << door.SysopScreen().Text();
    const std::string line = "Drop file ( " + dir + "/node1/DOOR.SYS ) cannot be read: No such file or directory";
    EXPECT_TRUE(door.SysopScreen().Contains(line)) << door.SysopScreen().Text();
    EXPECT_NE(ReadIfThere(dir + "/log").find("node 3, drop file " + dir + "/node1/DOOR.SYS: " + line),
              std::string::npos)
        << ReadIfThere(dir + "/log");
    std::filesystem::remove_all(dir);
}

TEST(FailureEnd, ANormalEndIsStatusZeroAndLogsNothing) {
    const std::string dir = SampleDir();
    WriteFile(dir + "/DOOR.SYS", HarbourDoorSys({.Name = "ROBIN ASH"}));
    DoorProcessOptions options;
    options.Args = {"lfall.cfg"};
    options.WorkDir = dir;
    options.Env = {"LFALL_LOG_FILE=" + dir + "/log"};
    DoorProcess door(options);
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Long)) << door.CallerScreen().Text();
    door.HangUpCaller();
    EXPECT_EQ(door.WaitExit(Long), 0) << door.SysopScreen().Text();
    EXPECT_EQ(ReadIfThere(dir + "/log"), "");
    std::filesystem::remove_all(dir);
}

}  // namespace
