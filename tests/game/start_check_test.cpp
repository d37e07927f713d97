// `lfall CHECK <arguments>` run as a sysop runs it, over good and broken
// set-ups: what it prints, its exit status, and that nothing on disk changed
// and nothing reached the caller.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gatewright/testkit/door_process.h"

namespace {

namespace fs = std::filesystem;
constexpr int Wait = 20000;
// The usual uid of nobody on Linux, used for the group as well.
constexpr uid_t Nobody = 65534;

// Every line gets CR LF, the last one too, as in files written under DOS.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string DoorSys(const std::string& speed = "2400", const std::string& minutes = "45",
                    const std::string& graphics = "GR") {
    return Lines({"COM1:", speed, "8", "3", "N", "N", "N", "N", "N", "ROBIN ASHDOWN", "Harbour Town", "", "", "PW",
                  "20", "14", "03/01/26", "2700", minutes, graphics, "24", "N", "1", "1", "12/31/26", "42", "Z",
                  "0", "0", "0", "100"});
}

// A door directory: lfall.cfg (drop file DOOR.SYS, high scores in scores/),
// DOOR.SYS, five puzzle files of two puzzles each. Readable by everyone, so
// that the door may run as another user; scores/ writable by everyone.
struct CheckDir {
    std::string Path;
    // Joins with a slash and gives a string, so names with a subdirectory such as scores/LFALL.SCR
    // work too.
    std::string operator/(const std::string& name) const { return Path + "/" + name; }
};

// Builds a set-up without problems; each case then breaks it in its Arrange step.
CheckDir MakeCheckDir() {
    CheckDir dir{MakeTempDir()};
    ::chmod(dir.Path.c_str(), 0755);
    // The mode is set separately afterwards because the umask would cut down the one given at
    // creation.
    fs::create_directory(dir / "scores");
    ::chmod((dir / "scores").c_str(), 0777);
    std::string config = Lines({"DOOR.SYS", "The Lantern Room", "Morgan", "Vale", "scores/", "reserved", "reserved"});
    for (int k = 1; k <= 5; ++k) {
        const std::string file = "topic" + std::to_string(k) + ".txt";
        std::string first = "HERON IN THE SHALLOWS", second = "OWL AT MIDNIGHT";
        // The phrase fills the first 50 columns and the hint starts in column 51, so the padding
        // must stay exact.
        first.resize(50, ' ');
        second.resize(50, ' ');
        // Neither the line starting with an asterisk nor END counts as a puzzle, so the report
        // says 2 puzzles.
        WriteFile(dir / file, Lines({"* two puzzles", first + "Wading bird", second + "Night hunter", "END"}));
        config += Lines({file, "Topic " + std::to_string(k)});
    }
    WriteFile(dir / "lfall.cfg", config);
    WriteFile(dir / "DOOR.SYS", DoorSys());
    return dir;
}

// Everything in the directory as it stands: each entry's type, mode, owner,
// size, modification time and bytes.
std::map<std::string, std::string> Snapshot(const std::string& path) {
    // The paths are the keys, so a file that was added, removed or renamed shows up as a
    // difference just as a changed one does.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        // Modification time to the nanosecond is included, so a file rewritten with the same bytes
        // is still noticed.
        std::string state = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + " " +
                            std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                            std::to_string(info.st_mtim.tv_nsec);
        // Only regular files are read; a directory has no bytes to compare, and reading a pipe
        // could block.
        if (S_ISREG(info.st_mode)) state += " " + ReadFile(entry.path());
        entries[entry.path().string()] = state;
    }
    return entries;
}

// A terminal sends CR LF at the end of a line. Without the CRs the report can be searched with
// plain newlines, whichever way it came.
std::string WithoutCr(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out.push_back(c);
    return out;
}

// One set-up, the command line for it and the report expected. Entries in Shown need only match
// the beginning of a line, while those in Problems must match a whole line. Terminal comes last
// with a default, so only the case without a terminal has to give it.
struct Case {
    const char* Name;
    std::function<void(const CheckDir&)> Arrange;
    std::vector<std::string> Args;  // after CHECK; "<dir>" stands for the directory
    // Where the caller is: on a pseudo-terminal given as PORT= (the report
    // on the sysop's terminal), or on standard I/O with STDIO (the report
    // goes there, as under a BBS that runs doors on standard I/O).
    bool Stdio;
    // The file modes are what is wrong: as root the door runs as nobody.
    bool AsOtherUser;
    int Status;
    std::vector<std::string> Shown;     // lines of the report, in this order
    std::vector<std::string> Problems;  // each problem's first line ("1. Drop file"), in order
    bool Terminal = true;               // the door has a controlling terminal (the sysop's)
};

// Lets GoogleTest print a case by its name; the struct holds a function, which has no readable
// form.
void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

// A failed ASSERT leaves only this helper, so the failure is recorded but the Arrange step that
// called it goes on.
void Chmod(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

// Replacements are made when the test runs: <dir> becomes the temporary directory and <port> the
// caller's pseudo-terminal. Cases that depend on file modes set AsOtherUser, since root would pass
// a mode of 0 or 0444 without an error. An exit status of 0 goes with no numbered problems and 1
// with at least one.
const Case Cases[] = {
    {"good_set_up_on_a_serial_line", [](const CheckDir&) {}, {"<dir>/lfall.cfg", "TELNET"}, false, false, 0,
     {"  Configuration  <dir>/lfall.cfg", "  Board name     The Lantern Room  (line 2, the @BOARDNAME@ macro)",
      "  Drop file      DOOR.SYS  (read as DOORSYS)", "  Caller         ROBIN ASHDOWN", "  Node           3",
      "  Minutes left   45", "  Graphics       ANSI", "  Line           <port> (PORT=), 2400 bps, telnet: opens",
      "  Topic 1        topic1.txt: 2 puzzles, \"Topic 1\"", "  Topic 5        topic5.txt: 2 puzzles, \"Topic 5\"",
      "  High scores    scores/LFALL.SCR: not there yet; its directory takes it", "",
      "No problems found: a session would start."},
     {}},
    {"good_set_up_on_standard_io_with_a_score_file",
     [](const CheckDir& dir) {
         // The argument still says DOOR.SYS, so the door has to find the file in another letter
         // case and report the name it found.
         fs::rename(dir / "DOOR.SYS", dir / "door.sys");
         // 540 bytes are 15 records of 36, the size of one full score table.
         WriteFile(dir / "scores/LFALL.SCR", std::string(540, ' '));
         // The file belongs to the user running the test, so nobody needs the permission given to
         // others to write it.
         Chmod(dir / "scores/LFALL.SCR", 0666);
     },
     {"<dir>/lfall.cfg", "DROP=<dir>/DOOR.SYS", "DOORSYS"}, true, true, 0,
     {"  Drop file      <dir>/DOOR.SYS  (read as DOORSYS)", "                 found as <dir>/door.sys",
      "  Line           standard input and output (STDIO; now a terminal",
      "  High scores    scores/LFALL.SCR: can be read and written", "No problems found: a session would start."},
     {}},
    {"unreadable_puzzle_file", [](const CheckDir& dir) { Chmod(dir / "topic3.txt", 0); }, {"<dir>/lfall.cfg"},
     true, true, 1, {"  Topic 2        topic2.txt: 2 puzzles", "  Topic 4        topic4.txt: 2 puzzles",
                     "1 problem found: a session would not start as it should."},
     {"1. Topic 3 puzzle file (configuration line 12)",
      "   Puzzle file ( <dir>/topic3.txt ) cannot be opened: Permission denied (the caller would see error code 70)"}},
    {"missing_puzzle_file", [](const CheckDir& dir) { fs::remove(dir / "topic4.txt"); }, {"<dir>/lfall.cfg"}, true,
     false, 1, {"  Topic 3        topic3.txt: 2 puzzles", "  Topic 5        topic5.txt: 2 puzzles"},
     {"1. Topic 4 puzzle file (configuration line 14)",
      "   Puzzle file ( <dir>/topic4.txt ) cannot be opened: No such file or directory (the caller would see "
      "error code 53)"}},
    {"unwritable_score_directory", [](const CheckDir& dir) { Chmod(dir / "scores", 0555); }, {"<dir>/lfall.cfg"},
     true, true, 1, {"  Topic 5        topic5.txt: 2 puzzles"},
     {"1. High-score file (configuration line 5)",
      "   High-score directory ( <dir>/scores/ ) cannot be written: Permission denied (the caller would see error "
      "code 70)"}},
    {"read_only_score_file",
     [](const CheckDir& dir) {
         // The directory still takes new files, so the existing file's own mode is the only thing
         // wrong.
         WriteFile(dir / "scores/LFALL.SCR", "");
         // Reading is allowed to everyone, so the expected failure shows that the door opens the
         // file for writing as well.
         Chmod(dir / "scores/LFALL.SCR", 0444);
     },
     {"<dir>/lfall.cfg"}, true, true, 1, {},
     {"1. High-score file (configuration line 5)",
      "   High-score file ( <dir>/scores/LFALL.SCR ) cannot be opened: Permission denied (the caller would see "
      "error code 70)"}},
    {"drop_file_with_a_number_too_large",
     [](const CheckDir& dir) { WriteFile(dir / "DOOR.SYS", DoorSys("99999999999")); }, {"<dir>/lfall.cfg"}, true,
     false, 1, {"  Topic 1        topic1.txt: 2 puzzles"},
     {"1. Drop file", "   Drop file ( DOOR.SYS ) line 2 (speed) holds a number too large for it: 99999999999"}},
    {"missing_drop_file", [](const CheckDir&) {}, {"<dir>/lfall.cfg", "DROP=<dir>/node9/DOOR.SYS"}, true, false, 1,
     {}, {"1. Drop file", "   Could not find ( <dir>/node9/DOOR.SYS )!"}},
    {"port_that_cannot_open", [](const CheckDir&) {}, {"<dir>/lfall.cfg", "PORT=<dir>/ttyNone"}, false, false, 1,
     {}, {"1. Caller's line", "   Error -9 opening comm port", "   <dir>/ttyNone: No such file or directory"}},
    {"door32_handle_not_open",
     [](const CheckDir& dir) {
         WriteFile(dir / "DOOR32.SYS",
                   Lines({"2", "77", "38400", "The Lantern Room", "7", "Robin Ashdown", "robin", "20", "45", "1", "3"}));
     },
     {"<dir>/lfall.cfg", "DROP=<dir>/DOOR32.SYS"}, false, false, 1, {"  Drop file      <dir>/DOOR32.SYS  (read as DOOR32)"},
     {"1. DOOR32.SYS handle"}},
    // CONNECT= run by hand: no BBS listens, the line is what cannot open.
    {"connect_back_with_nobody_listening",
     [](const CheckDir& dir) {
         // The handle is -1 here because the line comes from CONNECT= instead. Nobody listens on
         // port 1 of the local machine, so the connection is refused at once.
         WriteFile(dir / "DOOR32.SYS",
                   Lines({"2", "-1", "38400", "The Lantern Room", "7", "Robin Ashdown", "robin", "20", "45", "1", "3"}));
     },
     {"<dir>/lfall.cfg", "DROP=<dir>/DOOR32.SYS", "CONNECT=127.0.0.1:1"}, false, false, 1,
     {"  Drop file      <dir>/DOOR32.SYS  (read as DOOR32)"},
     {"1. Caller's line", "   Error -9 opening comm port", "   CONNECT=127.0.0.1:1: Connection refused"}},
    {"missing_configuration_still_checks_the_drop_file", [](const CheckDir&) {},
     {"<dir>/none.cfg", "DROP=<dir>/DOOR.SYS"}, true, false, 1, {"  Caller         ROBIN ASHDOWN"},
     {"1. Configuration file", "   Configuration file ( <dir>/none.cfg ) not found!"}},
    {"short_configuration",
     [](const CheckDir& dir) { WriteFile(dir / "lfall.cfg", Lines({"DOOR.SYS", "The Lantern Room", "Morgan"})); },
     {"<dir>/lfall.cfg"}, true, false, 1, {},
     {"1. Configuration file", "   Configuration file ( <dir>/lfall.cfg ) has 3 lines; lines 1 to 4 are needed"}},
    {"caller_without_graphics_or_time", [](const CheckDir& dir) { WriteFile(dir / "DOOR.SYS", DoorSys("2400", "0", "NG")); },
     {"<dir>/lfall.cfg"}, true, false, 1, {"  Graphics       none (plain text)"}, {"1. Minutes left", "2. Graphics"}},
    // A door server: its settings and its peers file, no drop file at all.
    {"rlogin_door_server",
     [](const CheckDir& dir) {
         // The first word of each line names a BBS, and the report shows only these names. The
         // rest of the line may contain blanks, as the second entry does.
         WriteFile(dir / "peers", "lantern Kettle-Orchard-Nine\nowlnest quiet fox stair\n");
         // Only the owner may read or write the file; the next case shows that 0644 is refused.
         Chmod(dir / "peers", 0600);
     },
     {"<dir>/lfall.cfg", "NODES=4", "MINUTES=30", "RLOGIN=<dir>/peers", "WATCH=<dir>/run"}, true, false, 0,
     {"  Topic 5        topic5.txt: 2 puzzles", "  Watch          <dir>/run: made at the start",
      "  Door server    4 nodes, 30 minutes a caller, rlogin from the BBSes of the peers file",
      "  Peers file     <dir>/peers: lantern, owlnest", "No problems found: a session would start."},
     {}},
    {"peers_file_others_can_read",
     [](const CheckDir& dir) {
         WriteFile(dir / "peers", "lantern Kettle-Orchard-Nine\n");
         // Group and others may read it now, which is enough for a problem even though nobody else
         // can write to it.
         Chmod(dir / "peers", 0644);
     },
     {"<dir>/lfall.cfg", "NODES=4", "RLOGIN=<dir>/peers"}, true, false, 1, {},
     {"1. Peers file",
      "   Peers file ( <dir>/peers ) may be read or written by others than its owner (mode 0644); it holds the "
      "BBSes' passwords: chmod 600 it"}},
    {"door_server_of_no_nodes", [](const CheckDir&) {}, {"<dir>/lfall.cfg", "NODES=0"}, true, false, 1, {},
     {"1. Door server", "   NODES=0: not a number of nodes from 1 to 999"}},
    // A wrong setting does not hide what is wrong with the peers file.
    {"bad_minutes_and_a_peers_file_others_can_read",
     [](const CheckDir& dir) {
         // Together with MINUTES=0 this gives two separate faults, and both must be listed: the
         // setting first, then the file.
         WriteFile(dir / "peers", "lantern Kettle-Orchard-Nine\n");
         Chmod(dir / "peers", 0644);
     },
     {"<dir>/lfall.cfg", "NODES=4", "MINUTES=0", "RLOGIN=<dir>/peers"}, true, false, 1, {},
     {"1. Door server", "   MINUTES=0: not a number of minutes from 1 to 1440", "2. Peers file"}},
    {"local_mode_from_a_terminal", [](const CheckDir&) {}, {"<dir>/lfall.cfg", "LOCAL"}, false, false, 0,
     {"  Caller         the person at the sysop's terminal (LOCAL: asked at the start)",
      "No problems found: a session would start."},
     {}},
    {"local_mode_without_a_terminal", [](const CheckDir&) {}, {"<dir>/lfall.cfg", "LOCAL"}, false, false, 1, {},
     {"1. Local mode"}, false},
    // Every problem is named, not only the first.
    {"three_problems_at_once",
     [](const CheckDir& dir) {
         WriteFile(dir / "DOOR.SYS", Lines({"COM1:", "2400", "8"}));
         Chmod(dir / "topic2.txt", 0);
         Chmod(dir / "scores", 0555);
     },
     {"<dir>/lfall.cfg"}, true, true, 1, {"3 problems found: a session would not start as it should."},
     {"1. Drop file", "   Drop file ( DOOR.SYS ) ends before line 4 (node)!",
      "2. Topic 2 puzzle file (configuration line 10)", "3. High-score file (configuration line 5)"}},
};

// The search goes on behind the inserted text, so a replacement that contains the pattern doesn't
// loop. The pattern itself must not be empty.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class StartCheck : public ::testing::TestWithParam<Case> {};

// Runs the real program once for each case and compares its report, its exit status and the state
// of the directory before and after.
TEST_P(StartCheck, ReportsWhatASessionWouldMeetAndChangesNothing) {
    const Case& c = GetParam();
    const CheckDir dir = MakeCheckDir();
    c.Arrange(dir);
    // Root isn't stopped by file modes, so only then is another user needed. An ordinary user
    // already meets the modes and could not switch anyway.
    const bool otherUser = c.AsOtherUser && ::geteuid() == 0;

    DoorProcessOptions options;
    options.WorkDir = dir.Path;
    if (otherUser) {
        // setpriv becomes the program that is started and the door its last argument, so CHECK and
        // the case's arguments, added below, still reach the door. Clearing the groups keeps
        // root's other groups from granting access.
        options.Program = "/usr/bin/setpriv";
        options.Args = {"--reuid=" + std::to_string(Nobody), "--regid=" + std::to_string(Nobody), "--clear-groups",
                        LFALL_BINARY};
    }
    options.Args.push_back("CHECK");
    for (const std::string& arg : c.Args) options.Args.push_back(Replaced(arg, "<dir>", dir.Path));
    options.StdioCaller = c.Stdio;
    options.SysopTerminal = c.Terminal;
    // The bad-port case names its own PORT=, so it must not be given a working one as well.
    // Comparing with a std::string compares the characters, not the pointers.
    options.CallerOnPort = !c.Stdio && c.Name != std::string("port_that_cannot_open");
    // The log would go into the watched directory, so a check that wrote one would show up in the
    // snapshot.
    options.Env = {"LFALL_LOG_FILE=" + (dir / "lfall.log")};
    // Taken after Arrange, so the case's own changes belong to the starting state, and before the
    // door runs.
    const std::map<std::string, std::string> before = Snapshot(dir.Path);

    DoorProcess door(options);
    const int status = door.WaitExit(Wait);
    door.Pump(100);
    // With STDIO the report goes to the caller's side, otherwise to the sysop's terminal.
    const std::string report = WithoutCr(c.Stdio ? door.CallerBytes() : door.SysopBytes());
    EXPECT_EQ(status, c.Status) << report;

    // The lines in order, and the problems' lines in order, whole.
    std::size_t at = 0;
    for (const std::string& line : c.Shown) {
        // Both placeholders are filled in here because the port's path is known only once the door
        // process exists.
        const std::string expected = Replaced(Replaced(line, "<dir>", dir.Path), "<port>", door.PortPath());
        // The newline in front ties the match to the start of a line; what follows the expected
        // text on that line is left open.
        std::size_t found = report.find("\n" + expected, at);
        ASSERT_NE(found, std::string::npos) << "no line \"" << expected << "\" after offset " << at << " in:\n" << report;
        // One past the newline just matched, so the next entry has to be on a later line. This is
        // what enforces the order.
        at = found + 1;
    }
    // The problems are searched from the top again, so their order is checked separately from that
    // of the lines in Shown.
    at = 0;
    for (const std::string& line : c.Problems) {
        // The newline at the end makes this a whole-line match, so extra words after a problem's
        // text fail.
        const std::string expected = Replaced(line, "<dir>", dir.Path) + "\n";
        std::size_t found = report.find("\n" + expected, at);
        ASSERT_NE(found, std::string::npos) << "no problem line \"" << expected << "\" in:\n" << report;
        at = found + 1;
    }
    // Each problem says what to do about it.
    std::size_t fixes = 0;
    for (std::size_t f = report.find("\n   Fix: "); f != std::string::npos; f = report.find("\n   Fix: ", f + 1)) ++fixes;
    std::size_t numbered = 0;
    // Counts 1, 2, 3 and so on until a number is missing. A gap in the numbering ends the count
    // early, and the comparison with the number of Fix lines then fails.
    for (std::size_t n = 1; report.find("\n" + std::to_string(n) + ". ") != std::string::npos; ++n) ++numbered;
    EXPECT_EQ(fixes, numbered) << report;
    // The status must be 0 exactly when no problem is numbered, whatever the case itself expects.
    EXPECT_EQ(numbered == 0, c.Status == 0) << report;

    // Nothing written: no drop file back, no score file, no log, no temporary.
    EXPECT_EQ(Snapshot(dir.Path), before);
    // Nothing reached the caller on the line (a telnet offer neither).
    if (!c.Stdio) {
        // On standard I/O the report itself goes to the caller, so silence can only be asked for
        // on a separate line.
        EXPECT_EQ(door.CallerBytes(), "");
    }
    // Some cases took permissions away, and removal needs a directory that can be read and
    // written. The top directory comes first so that the walk below can start.
    Chmod(dir.Path, 0755);
    // Each entry gets its mode back before the walk steps into it, so a closed subdirectory can be
    // entered.
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path)) ::chmod(entry.path().c_str(), 0755);
    fs::remove_all(dir.Path);
}

// The names in Cases use only lower-case letters, digits and underscores, as GoogleTest requires
// of a test name, and must stay unique.
INSTANTIATE_TEST_SUITE_P(SetUps, StartCheck, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

}  // namespace
