// The door's start-up as a new sysop meets it: `lfall` run by hand on a
// terminal, with a wrong command line, a broken configuration file, and in
// local mode up to the status line.
#include "dropfile_fixture.h"
#include "gatewright/testkit/door_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <initializer_list>

namespace {

struct ExpectedLine {
    std::string text;
    int colour;
};

// The row (1-based) whose text starts with `text`, or 0.
int RowStartingWith(VtScreen& screen, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (screen.Row(row).compare(0, text.size(), text) == 0) return row;
    return 0;
}

int NonBlankRows(VtScreen& screen) {
    int count = 0;
    for (int row = 1; row <= 25; ++row)
        if (screen.Row(row).find_first_not_of(' ') != std::string::npos) ++count;
    return count;
}

// `lfall` on the sysop's terminal, no caller line, in `dir`.
DoorProcessOptions ByHand(std::vector<std::string> args, const std::string& dir) {
    DoorProcessOptions options;
    options.Args = std::move(args);
    options.CallerOnPort = false;
    options.WorkDir = dir;
    return options;
}

const std::string kExample1 = "Example: DOOR DOORCONF.CFG        (for local or remote use)";
const std::string kExample2 = "         DOOR DOORCONF.CFG LOCAL  (for local mode use)";

TEST(Startup, CommandLineProblemsAreExplainedInColour) {
    struct Case {
        std::vector<std::string> args;
        std::vector<ExpectedLine> lines;
    } cases[] = {
        {{}, {{"No configuration file given!", 12}, {kExample1, 14}, {kExample2, 14}}},
        {{"LOCAL"},
         {{"Must still include a configuration file for local mode use!", 12}, {kExample1, 14}, {kExample2, 14}}},
        {{"local"},
         {{"Must still include a configuration file for local mode use!", 12}, {kExample1, 14}, {kExample2, 14}}},
        // The name keeps the case it was typed in.
        {{"NoSuch.cfg"},
         {{"Configuration file ( NoSuch.cfg ) not found!", 12}, {"NoSuch.cfg: No such file or directory", 12}}},
        {{"NoSuch.cfg", "local"},
         {{"Configuration file ( NoSuch.cfg ) not found!", 12}, {"NoSuch.cfg: No such file or directory", 12}}},
    };
    std::string dir = MakeTempDir();
    for (const Case& c : cases) {
        std::string label = "lfall";
        for (const std::string& arg : c.args) label += " " + arg;
        DoorProcess door(ByHand(c.args, dir));
        // The door could not run: status 1.
        EXPECT_EQ(door.WaitExit(), 1) << label;
        VtScreen& screen = door.SysopScreen();
        int first = RowStartingWith(screen, c.lines[0].text);
        ASSERT_NE(first, 0) << label << ":\n" << screen.Text();
        for (size_t i = 0; i < c.lines.size(); ++i) {
            int row = first + static_cast<int>(i);
            const ExpectedLine& line = c.lines[i];
            EXPECT_EQ(screen.Row(row), line.text + std::string(80 - line.text.size(), ' ')) << label;
            // Every character of the line in its colour, on black.
            for (size_t column = 1; column <= line.text.size(); ++column) {
                if (line.text[column - 1] == ' ') continue;
                EXPECT_EQ(screen.Foreground(row, static_cast<int>(column)), line.colour)
                    << label << " row " << row << " column " << column;
                EXPECT_EQ(screen.Background(row, static_cast<int>(column)), 0) << label;
            }
        }
        // Nothing else on the screen.
        EXPECT_EQ(NonBlankRows(screen), static_cast<int>(c.lines.size())) << label << ":\n" << screen.Text();
    }
    std::filesystem::remove_all(dir);
}

TEST(Startup, ShortConfigurationFileEndsWithOneLineNamingIt) {
    const char* contents[] = {
        "",
        "DOOR.SYS\r\n",
        "DOOR.SYS\r\nThe Lantern Room BBS\r\nMorgan\r\n",
        "DOOR.SYS\nThe Lantern Room BBS\nMorgan",
    };
    std::string dir = MakeTempDir();
    for (const char* content : contents) {
        WriteFile(dir + "/Short.cfg", content);
        DoorProcess door(ByHand({"Short.cfg", "local"}, dir));
        EXPECT_EQ(door.WaitExit(), 1) << "contents: " << content;
        VtScreen& screen = door.SysopScreen();
        EXPECT_TRUE(screen.Contains("Short.cfg")) << screen.Text();
        EXPECT_EQ(NonBlankRows(screen), 1) << screen.Text();
        // It stopped before the local log-in asked anything.
        EXPECT_FALSE(screen.Contains("Please enter")) << screen.Text();
    }
    std::filesystem::remove_all(dir);
}

// A working directory with the sample configuration and its puzzle files.
std::string SampleDir() {
    namespace fs = std::filesystem;
    std::string dir = MakeTempDir();
    fs::path sample = fs::path(LFALL_SOURCE_DIR) / "sample";
    fs::copy_file(sample / "lfall.cfg", fs::path(dir) / "lfall.cfg");
    if (fs::is_directory(sample / "topics"))
        fs::copy(sample / "topics", fs::path(dir) / "topics", fs::copy_options::recursive);
    return dir;
}

// Waits for a question of the local log-in and checks its colour.
void ExpectQuestion(DoorProcess& door, const std::string& question, int colour) {
    ASSERT_TRUE(door.WaitSysopText(question, 20000)) << door.SysopScreen().Text();
    VtScreen& screen = door.SysopScreen();
    int row = RowStartingWith(screen, question);
    ASSERT_NE(row, 0) << screen.Text();
    for (size_t column = 1; column < question.size(); ++column) {
        if (question[column - 1] == ' ') continue;
        EXPECT_EQ(screen.Foreground(row, static_cast<int>(column)), colour) << question << " column " << column;
    }
    // The cursor waits after the question mark and its blank.
    int cursorRow = 0, cursorColumn = 0;
    screen.Cursor(cursorRow, cursorColumn);
    EXPECT_EQ(cursorRow, row);
    EXPECT_EQ(cursorColumn, static_cast<int>(question.size()) + 1);
}

// Runs the local log-in up to the status line.
void LogInLocally(DoorProcess& door) {
    // Left over on the sysop's terminal from before: the log-in clears it.
    door.SysopScreen().Feed("\x1b[5;1Hleft over from the shell");
    const std::string name = "Please enter your full complete name? ";
    ExpectQuestion(door, name, 14);
    EXPECT_EQ(RowStartingWith(door.SysopScreen(), name), 1) << door.SysopScreen().Text();
    EXPECT_FALSE(door.SysopScreen().Contains("left over")) << door.SysopScreen().Text();
    door.SendSysop("morgan de vale\r");
    ExpectQuestion(door, "Do you want ANSI graphics (Y/N)? ", 10);
    door.SendSysop("y\r");
}

std::string Cut(const std::string& row, int firstColumn, int lastColumn) {
    return row.substr(static_cast<size_t>(firstColumn - 1), static_cast<size_t>(lastColumn - firstColumn + 1));
}

// Pumps the door until `ready` holds for the sysop's screen or `timeoutMs`
// passed. The mirror's redraws reach the terminal in pieces, so a row is
// read only once every field the test looks at has been drawn.
bool WaitSysopScreen(DoorProcess& door, const std::function<bool(VtScreen&)>& ready, int timeoutMs = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ready(door.SysopScreen())) {
        if (std::chrono::steady_clock::now() >= until) return false;
        door.Pump(20);
    }
    return true;
}

// The status rows with every field drawn: `name` and the flags on row 24
// with the three digits of the time left, the two names on row 25 and its
// start time and clock (HH:MM HH:MM).
bool StatusRowsDrawn(VtScreen& screen, const std::string& name) {
    const std::string first = screen.Row(24), second = screen.Row(25);
    const auto digitsAt = [](const std::string& row, std::initializer_list<int> columns) {
        for (int column : columns) {
            const char c = row[static_cast<size_t>(column - 1)];
            if (c < '0' || c > '9') return false;
        }
        return true;
    };
    return first.find(name) != std::string::npos && first.find("(BA)") != std::string::npos &&
           first.find("(GR)") != std::string::npos && first.find("Timeleft :  ") != std::string::npos &&
           digitsAt(first, {74, 75, 76}) && second.find("Gatewright 4.0") != std::string::npos &&
           second.find("LFALL 1.1") != std::string::npos && digitsAt(second, {68, 69, 71, 72, 74, 75, 77, 78});
}

TEST(Startup, LocalModeLogsInAndShowsTheStatusLine) {
    std::string dir = SampleDir();
    DoorProcess door(ByHand({"lfall.cfg", "local"}, dir));
    LogInLocally(door);
    ASSERT_TRUE(WaitSysopScreen(door, [](VtScreen& screen) { return StatusRowsDrawn(screen, "MORGAN DE VALE"); }))
        << door.SysopScreen().Text();
    VtScreen& screen = door.SysopScreen();
    std::string first = screen.Row(24), second = screen.Row(25);
    EXPECT_EQ(Cut(first, 1, 39), "   (Local) MORGAN DE VALE" + std::string(14, ' ')) << first;
    // Page bell and caller alarm are on in local mode.
    EXPECT_EQ(Cut(first, 40, 45), "(BA)  ") << first;
    EXPECT_EQ(Cut(first, 46, 61), "(GR)" + std::string(12, ' ')) << first;
    std::string timeLeft = Cut(first, 62, 80);
    EXPECT_TRUE(timeLeft == "Timeleft :  500    " || timeLeft == "Timeleft :  499    ") << first;
    EXPECT_EQ(Cut(second, 1, 15), " Gatewright 4.0") << second;
    EXPECT_EQ(Cut(second, 16, 67), std::string(19, ' ') + "LFALL 1.1" + std::string(24, ' ')) << second;
    // Start time and clock as HH:MM with a blank between (no X/N flags).
    std::string times = Cut(second, 68, 80);
    EXPECT_EQ(times.size(), 13u);
    EXPECT_EQ(times[2], ':') << second;
    EXPECT_EQ(times[5], ' ') << second;
    EXPECT_EQ(times[8], ':') << second;
    EXPECT_EQ(times.substr(11), "  ") << second;
    // The status rows: black on white, the library name blue on white.
    EXPECT_EQ(screen.Foreground(24, 5), 0);
    EXPECT_EQ(screen.Background(24, 5), 7);
    EXPECT_EQ(screen.Foreground(24, 63), 0);
    EXPECT_EQ(screen.Background(24, 63), 7);
    EXPECT_EQ(screen.Foreground(25, 2), 1);
    EXPECT_EQ(screen.Background(25, 2), 7);
    EXPECT_EQ(screen.Foreground(25, 35), 0);
    EXPECT_EQ(screen.Background(25, 35), 7);
    std::filesystem::remove_all(dir);
}

// In local mode the sysop's terminal is the caller's: its hanging up, by
// SIGHUP or by the terminal going away, closes the door in order instead of
// leaving it waiting for a keyboard that is gone.
TEST(Startup, LocalSessionEndsWhenTheSysopsTerminalHangsUp) {
    for (bool closeTerminal : {false, true}) {
        SCOPED_TRACE(closeTerminal ? "terminal closed" : "SIGHUP");
        std::string dir = SampleDir();
        DoorProcess door(ByHand({"lfall.cfg", "LOCAL"}, dir));
        LogInLocally(door);
        ASSERT_TRUE(door.WaitSysopText("Hit ENTER to Continue", 20000)) << door.SysopScreen().Text();
        if (closeTerminal)
            door.HangUpSysop();
        else
            door.Signal(SIGHUP);
        EXPECT_EQ(door.WaitExit(20000), 0);
        std::filesystem::remove_all(dir);
    }
}

TEST(Startup, LocalModeStatusLineTimesFollowTheClock) {
    std::string dir = SampleDir();
    DoorProcessOptions options = ByHand({"lfall.cfg", "LOCAL"}, dir);
    options.Faketime = "@2024-03-05 10:20:00";
    DoorProcess door(options);
    LogInLocally(door);
    ASSERT_TRUE(WaitSysopScreen(door, [](VtScreen& screen) { return StatusRowsDrawn(screen, "MORGAN DE VALE"); }))
        << door.SysopScreen().Text();
    std::string second = door.SysopScreen().Row(25);
    // The door started at 10:20; the clock beside it reads the same minute
    // unless the run was slow enough to pass into the next one.
    std::string times = Cut(second, 68, 80);
    EXPECT_TRUE(times == "10:20 10:20  " || times == "10:20 10:21  ") << second;
    std::string timeLeft = Cut(door.SysopScreen().Row(24), 62, 80);
    EXPECT_TRUE(timeLeft == "Timeleft :  500    " || timeLeft == "Timeleft :  499    ") << timeLeft;
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Local mode with nobody at a terminal to answer: the door must say so and
// end, not wait for ever for a name.
TEST(Startup, LocalModeWithoutATerminalEndsPlainly) {
    std::string dir = SampleDir();
    DoorProcessOptions options = ByHand({"lfall.cfg", "local"}, dir);
    options.SysopTerminal = false;
    DoorProcess door(options);
    int status = door.WaitExit(20000);
    EXPECT_NE(status, -1) << "still waiting:\n" << door.SysopScreen().Text();
    EXPECT_NE(status, 0);
    EXPECT_TRUE(door.SysopScreen().Contains("terminal")) << door.SysopScreen().Text();
    EXPECT_FALSE(door.SysopScreen().Contains("ANSI graphics")) << door.SysopScreen().Text();
    std::filesystem::remove_all(dir);
}

// A forced end or a hang-up while the local log-in waits for an answer ends
// the start-up plainly, as the end of the terminal's input does: one line
// saying so, status 1, and the door's closing never begun.
TEST(Startup, SignalWhileTheLocalLogInAsksEndsPlainly) {
    for (int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber == SIGTERM ? "SIGTERM" : "SIGHUP");
        std::string dir = SampleDir();
        DoorProcess door(ByHand({"lfall.cfg", "local"}, dir));
        ASSERT_TRUE(door.WaitSysopText("Please enter your full complete name? ", 20000))
            << door.SysopScreen().Text();
        door.Signal(signalNumber);
        EXPECT_EQ(door.WaitExit(20000), 1);
        EXPECT_TRUE(door.SysopScreen().Contains("Local mode: the sysop's terminal gave no answer (its input ended)."))
            << door.SysopScreen().Text();
        EXPECT_FALSE(door.SysopScreen().Contains("Closing Door")) << door.SysopScreen().Text();
        std::filesystem::remove_all(dir);
    }
}

}  // namespace

namespace {

// A DOOR.SYS of a caller on the first port at 38400 with 45 minutes and
// ANSI graphics.
// A caller from the BBS: the door reads DOOR.SYS, takes the line given as
// PORT=, greets the caller there and shows the caller on the sysop's
// status line; a hang-up closes the door in order.
TEST(Startup, RemoteCallerFromDoorSys) {
    std::string dir = SampleDir();
    WriteFile(dir + "/DOOR.SYS", HarbourDoorSys({.Name = "JOHN DOE", .Minutes = 45}));
    DoorProcessOptions options;
    options.Args = {"lfall.cfg"};
    options.WorkDir = dir;
    DoorProcess door(options);
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", 20000)) << door.CallerScreen().Text();
    ASSERT_TRUE(door.WaitSysopText("JOHN DOE", 20000)) << door.SysopScreen().Text();
    ASSERT_TRUE(door.WaitSysopText("Hit ENTER to Continue", 20000)) << door.SysopScreen().Text();
    // The status row is drawn from left to right and may reach the mirror
    // in more than one redraw: read it once its last field is there.
    ASSERT_TRUE(door.WaitSysopText("Timeleft :  4", 20000)) << door.SysopScreen().Text();
    VtScreen& sysop = door.SysopScreen();
    std::string first = sysop.Row(24);
    EXPECT_EQ(Cut(first, 1, 39), "   (38400) JOHN DOE" + std::string(20, ' ')) << first;
    // Page bell on, caller alarm off, as the drop file says.
    EXPECT_EQ(Cut(first, 40, 45), "(B)   ") << first;
    EXPECT_EQ(Cut(first, 46, 61), "(GR)" + std::string(12, ' ')) << first;
    std::string timeLeft = Cut(first, 62, 80);
    EXPECT_TRUE(timeLeft == "Timeleft :  45     " || timeLeft == "Timeleft :  44     ") << first;
    // The status area is the sysop's alone: the caller never sees it.
    VtScreen& caller = door.CallerScreen();
    EXPECT_FALSE(caller.Contains("Gatewright")) << caller.Text();
    EXPECT_FALSE(caller.Contains("Timeleft")) << caller.Text();

    door.HangUpCaller();
    EXPECT_EQ(door.WaitExit(20000), 0) << door.SysopScreen().Text();
    std::filesystem::remove_all(dir);
}

}  // namespace
