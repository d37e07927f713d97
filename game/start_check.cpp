/*
 * Rehearses the start-up of a session and prints what it met: the findings first, then numbered
 * problems, each with a fix. RunStartCheck takes the command tail apart and runs the checks in a
 * fixed order, because the later ones use what the earlier readers leave in shared state such as
 * DoorSession and GameSession. The checks call the door's and the game's own loaders, turn their
 * exceptions and Failures into entries of one CheckReport, and mostly carry on, so that one run
 * shows as much as possible. The exit code is 0 only when no problem was added.
 */
#include "game/start_check.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "door/command_tail.h"
#include "door/door_server.h"
#include "door/door_start.h"
#include "door/dooropen.h"
#include "door/rlogin_peers.h"
#include "door/textfile.h"
#include "session/number_text.h"
#include "gatewright/session.h"
#include "session/session_line.h"
#include "door/startup_messages.h"
#include "game/game_failure.h"
#include "game/game_lines.h"
#include "game/game_session.h"
#include "game/high_score_file.h"
#include "game/puzzle_list.h"
#include "platform/closing_lines.h"
#include "platform/lifecycle.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"
#include "serial/com.h"
#include "serial/device.h"
#include "serial/line.h"
#include "watch/run_directory.h"

namespace {

// One problem: what it concerns, what was found, and what to do.
struct Problem {
    std::string Item;
    // Printed one entry to a line and never wrapped, so each should be short enough to stand
    // alone.
    std::vector<std::string> Found;
    // Running text without line breaks; Text() wraps it.
    std::string Fix;
};

// `first` and the text broken at blanks into lines of at most 78
// characters, the lines after the first starting with `indent`; each line
// ended.
std::string Wrapped(std::string_view first, std::string_view text, std::string_view indent) {
    constexpr std::size_t Width = 78;
    std::string out, line(first);
    // Says that no word has been added yet, though the line may already hold `first` or the
    // indent. A word too long for any line is therefore put behind the prefix whole, instead of
    // leaving a line with the prefix alone.
    bool lineEmpty = true;
    std::size_t at = 0;
    while (at < text.size()) {
        // At the last word find returns npos, which min turns into the end of the text; `at` then
        // lands past the end and the loop stops.
        std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end + 1;
        // Two blanks in a row give an empty word; skipping it reduces them to the single blank
        // added below.
        if (word.empty()) continue;
        // The 1 counts the blank before the word: a line of 70 characters takes a word of 7 (70 +
        // 1 + 7 = 78), but a word of 8 starts a new line.
        if (!lineEmpty && line.size() + 1 + word.size() > Width) {
            out += line + "\n";
            line = std::string(indent);
            lineEmpty = true;
        }
        if (!lineEmpty) line += ' ';
        line += word;
        lineEmpty = false;
    }
    return out + line + "\n";
}

// Keeps findings and problems in separate lists and lays them out only in Text(), so a check may
// add either at any moment without mixing the two parts of the report.
class CheckReport {
public:
    // A line of what the check found: a label and its value.
    void Found(std::string_view label, const std::string& value) {
        std::string line = "  " + std::string(label);
        // Lines the values up after 17 characters: "  Caller" has 8 and is padded to 17. A longer
        // label still gets one blank, and an empty one gives 17 blanks, which makes the value a
        // continuation of the line above.
        line.resize(std::max<std::size_t>(line.size() + 1, 17), ' ');
        lines_.push_back(line + value);
    }
    void Add(Problem problem) { problems_.push_back(std::move(problem)); }
    bool Clean() const { return problems_.empty(); }

    std::string Text() const {
        std::string text = "lfall CHECK: what a session would find (nothing is started or written)\n";
        for (const std::string& line : lines_) text += PrintableText(line) + "\n";
        text += "\n";
        if (problems_.empty()) return text + "No problems found: a session would start.\n";
        text += std::to_string(problems_.size()) + (problems_.size() == 1 ? " problem" : " problems") +
                " found: a session would not start as it should.\n";
        int n = 0;
        for (const Problem& problem : problems_) {
            text += std::to_string(++n) + ". " + PrintableText(problem.Item) + "\n";
            for (const std::string& line : problem.Found) text += "   " + PrintableText(line) + "\n";
            // The indent is 8 blanks, as wide as "   Fix: ", so the wrapped lines stand under the
            // first word of the fix.
            text += Wrapped("   Fix: ", problem.Fix, "        ");
        }
        return text;
    }

private:
    std::vector<std::string> lines_;
    std::vector<Problem> problems_;
};

// What a game failure of the start-up said: its line for the sysop, or what
// its code stands for; with the code the caller would see.
std::vector<std::string> FailureLines(const GameFailure& failure, const std::string& subject) {
    const std::string code = " (the caller would see error code " + std::to_string(failure.Code) + ")";
    // Called before either return, although Detail wins over these lines. Detail gets the error
    // code added, the closing lines are handed back as they are, and only when both are empty is a
    // meaning chosen from the code.
    std::vector<std::string> lines = TakeClosingLines();
    if (!failure.Detail.empty()) return {failure.Detail + code};
    if (!lines.empty()) return lines;
    std::string meaning;
    switch (failure.Code) {
        case CodeFileNotFound: meaning = "not found"; break;
        case CodeReadPastEnd: meaning = "ends before the line it needs"; break;
        case CodePermissionDenied: meaning = "permission denied, or locked by another node"; break;
        case CodePathAccess: meaning = "path or file access error"; break;
        case CodeBadFileName: meaning = "bad file name"; break;
        default: meaning = "failed"; break;
    }
    return {subject + ": " + meaning + code};
}

// The configuration file: its name and lines 1 to 4. False when it could not
// be read; the drop file is then the one DROP= names, if any.
bool CheckConfiguration(const CommandTailParts& tail, CheckReport& report) {
    try {
        ReadDoorConfig(tail);
    } catch (const StartupProblem& problem) {
        report.Add({"Configuration file", problem.Lines,
                    "Give the configuration file first after CHECK, as the BBS gives it to the door "
                    "(a relative name is taken from the directory the door starts in). It must be a "
                    "regular file the door's user may read, of 17 lines as the sample lfall.cfg."});
        ChooseDropFile(tail, "");
        return false;
    }
    report.Found("Configuration", tail.ConfigName);
    report.Found("Board name", DoorSession.BoardName + "  (line 2, the @BOARDNAME@ macro)");
    report.Found("Sysop", DoorSession.SysopFirstName + " " + DoorSession.SysopLastName + "  (lines 3 and 4)");
    return true;
}

// What standard input is, for the line's description.
std::string StandardInputKind() {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0) return "not open";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    if (::isatty(STDIN_FILENO)) {
        // ttyname can return null even for a terminal, so the name is added only when there is
        // one.
        const char* name = ::ttyname(STDIN_FILENO);
        return std::string("a terminal") + (name != nullptr ? std::string(", ") + name : "");
    }
    if (S_ISFIFO(info.st_mode)) return "a pipe";
    // Whatever is left ends up here, including a device such as /dev/null, which is neither a
    // terminal nor a pipe.
    return "a file";
}

// The caller's line the session would use, once the reader has opened it.
std::string LineDescription() {
    std::string line;
    // The first source that is set names the line, so with both CONNECT= and STDIO only CONNECT=
    // is described. The port number of the drop file is the last choice. A handle counts from 0
    // up, because 0 is a valid descriptor.
    if (!CallerLine.Connect.empty()) {
        line = "CONNECT=" + CallerLine.Connect + " (a connection to the BBS)";
    } else if (CallerLine.Handle >= 0) {
        line = "DOOR32.SYS handle " + std::to_string(CallerLine.Handle);
    } else if (CallerLine.Stdio) {
        line = "standard input and output (STDIO; now " + StandardInputKind() + ")";
    } else if (!CallerLine.PortPath.empty()) {
        line = CallerLine.PortPath + " (PORT=)";
    } else {
        line = DevicePathOf(SessionPort()) + " (port " + BareNumber(DoorSession.CommPort, 7) + " of the drop file)";
    }
    line += ", " + std::to_string(DoorSession.BaudRate) + " bps";
    if (CallerLine.Telnet) line += CallerLine.TelnetNegotiated ? ", telnet (negotiated by the BBS)" : ", telnet";
    // "opens" is true only because CheckDropFile asks for this text after ReadDropFile has
    // returned without a StartupProblem.
    return line + ": opens";
}

std::string GraphicsDescription() {
    // Rounded to the nearest whole number first; any result other than 0 and 2 is shown as ANSI,
    // so 1 and 3 read the same.
    switch (std::lround(DoorSession.Graphics)) {
        case 0: return "none (plain text)";
        case 2: return "AVATAR (played as ANSI)";
        default: return "ANSI";
    }
}

// The fix for a problem the drop-file reader met, by what its first line
// says.
Problem DropFileProblem(const std::vector<std::string>& lines) {
    // With no lines at all the first line is empty, matches none of the tests and gets the general
    // answer at the end.
    const std::string first = lines.empty() ? std::string() : lines[0];
    auto starts = [&first](std::string_view text) { return first.compare(0, text.size(), text) == 0; };
    if (starts("Could not find (")) {
        return {"Drop file", lines,
                "The BBS writes the drop file when it starts the door: give its path as the BBS writes "
                "it (configuration line 1, or DROP= with the BBS's specifier for it). A check run by "
                "hand needs a drop file there: copy one the BBS wrote, or the sample DOOR.SYS."};
    }
    if (starts("Not able to set new IRQ")) {
        return {"IRQ= and ADDR=&H", lines,
                "Leave both off the command line (they select nothing on Linux), or give an IRQ of 0 to "
                "15."};
    }
    // One message has three possible fixes, told apart by CallerLine: a connection, standard input
    // and output, or a device. The device case tests the message alone, so it must stay behind the
    // other two or it would take their place.
    if (starts("Error -9 opening comm port") && !CallerLine.Connect.empty()) {
        return {"Caller's line", lines,
                "With CONNECT= the door connects to the BBS, which listens only while it runs the door "
                "(as ENiGMA's io: socket does, the port given as {srvPort}): a check run by hand finds "
                "nobody there. Check the address's form and that the BBS starts the door with its own "
                "port in place of {srvPort}."};
    }
    if (starts("Error -9 opening comm port") && CallerLine.Stdio) {
        return {"Caller's line", lines,
                "With STDIO the caller is on standard input and output, which must be a terminal or a "
                "socket, as a BBS that runs doors on standard I/O gives them: check the BBS's I/O "
                "setting for the door, or leave STDIO off for a serial line."};
    }
    if (starts("Error -9 opening comm port")) {
        return {"Caller's line", lines,
                "The device cannot be opened: check PORT= (or the drop file's port: port N is "
                "/dev/ttyS<N-1>), that the device exists and that the door's user may read and write "
                "it (often the group dialout). A BBS that puts the caller on standard input and output "
                "needs STDIO."};
    }
    // The opening errors above also begin with "Error ", so this wider test has to follow them.
    if (starts("Error ")) {
        return {"Caller's line", lines,
                "The drop file gives a port, speed or data bits the line does not take: check the "
                "drop-file type set in the BBS, and the line named."};
    }
    // Searched for anywhere in the line, unlike the texts above, because other text comes before
    // the phrase.
    if (first.find(" line 2: handle ") != std::string::npos) {
        return {"DOOR32.SYS handle", lines,
                "The handle is a descriptor the BBS passes to the door as it starts it; a check run "
                "from a shell has none. Run the check from the BBS's door entry (the same command "
                "line with CHECK first), or add STDIO when the BBS puts the caller on standard input "
                "and output."};
    }
    return {"Drop file", lines,
            "The file is not one the door can read as " + DoorSession.DropFileType +
                ": set the BBS to write the kind the name or keyword says (DOOR.SYS, DOOR32.SYS, ...), "
                "or give the keyword of the kind it writes; the line named is the first one that is "
                "wrong."};
}

// The drop file read and the caller's line opened and closed again, as the
// session's reader does.
void CheckDropFile(CheckReport& report) {
    // Local mode has no drop file to read, so the terminal is the only thing tried. Opening
    // /dev/tty fails when the process has no controlling terminal, as under a service manager.
    if (DoorSession.DropFileType == "LOCAL") {
        report.Found("Caller", "the person at the sysop's terminal (LOCAL: asked at the start)");
        UniqueFd terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (!terminal.Valid()) {
            report.Add({"Local mode", {"/dev/tty: " + std::string(std::strerror(errno))},
                        "Local mode asks for the caller's name on the terminal the door runs on: start "
                        "it from a terminal, or leave LOCAL off."});
        }
        return;
    }
    // Reached with an empty path when the configuration could not be read and no DROP= was given;
    // that problem is already in the report.
    if (DoorSession.DropFilePath.empty()) return;
    report.Found("Drop file", DoorSession.DropFilePath + "  (read as " + DoorSession.DropFileType + ")");
    // Kept because ReadDropFile may put another path in DoorSession; the comparison below then
    // tells the sysop which file was really found.
    const std::string named = DoorSession.DropFilePath;
    try {
        ReadDropFile();
    } catch (const StartupProblem& problem) {
        report.Add(DropFileProblem(problem.Lines));
        // What a failed read left in DoorSession is not reported as if it came from the drop file.
        return;
    }
    if (DoorSession.DropFilePath != named) report.Found("", "found as " + DoorSession.DropFilePath);
    report.Found("Caller", DoorSession.CallerName);
    report.Found("Node", BareNumber(DoorSession.Node, 7));
    report.Found("Minutes left", BareNumber(DoorSession.MinutesLeft, 7));
    report.Found("Graphics", GraphicsDescription());
    // A speed of 1 marks a local session here, so only the other branch has a line to describe and
    // close.
    if (DoorSession.BaudRate == 1) {
        report.Found("Line", "none: a local session (the drop file says so)");
    } else {
        report.Found("Line", LineDescription());
        // Nothing the opening queued (a telnet offer) goes to the caller.
        int16_t status = 0;
        ComDropTransmit(SessionPort());
        ComClose(SessionPort(), status);
    }
    // Time and graphics are tested separately and after the line is closed, so one run can report
    // both, next to the values listed above.
    if (DoorSession.MinutesLeft <= 0) {
        report.Add({"Minutes left", {"The caller has " + BareNumber(DoorSession.MinutesLeft, 7) + " minutes left."},
                    "The session would end at once with \"Sorry, but your time is up!\": check the "
                    "caller's time in the BBS and the minutes line of the drop file."});
    }
    if (DoorSession.Graphics == 0) {
        report.Add({"Graphics", {"The drop file gives the caller no ANSI graphics."},
                    "The door turns such callers away (\"Turn on the BBS graphics\"): let the caller "
                    "turn ANSI on in the BBS, or check the graphics line of the drop file (DOOR.SYS "
                    "line 20 GR, DOOR32.SYS line 10 1)."});
    }
}

// Lines 5 to 17 of the configuration, the five puzzle files and the
// high-score file, by the game's own loaders.
void CheckGameFiles(CheckReport& report) {
    try {
        ReadGameLines();
    } catch (const GameFailure& failure) {
        report.Add({"Configuration file", FailureLines(failure, "Configuration file ( " + DoorStart.ConfigFile.Path() + " )"),
                    "Lines 5 to 17 hold the score directory, two reserved lines and five pairs of puzzle "
                    "file and topic name: keep the sample lfall.cfg's layout."});
        // The topics and the score path come from these lines; without them the checks below would
        // have nothing to work on.
        return;
    }
    for (int k = 1; k <= TopicCount; ++k) {
        const TopicEntry& topic = GameSession.Topics[k - 1];
        const int line = 2 * k + 6;
        const std::string label = "Topic " + std::to_string(k);
        // The try stands inside the loop so that one bad puzzle file does not hide problems in the
        // files after it.
        try {
            // Topic 1 is loaded as written, the others as the menu loads them.
            LoadPuzzleFile(topic.FilePath, k > 1);
            // Each load leaves its result in the one shared PuzzleList, so the count has to be
            // read before the next topic is loaded.
            report.Found(label, topic.FilePath + ": " + std::to_string(PuzzleList.PuzzleCount) + " puzzles, \"" +
                                    topic.DisplayName + "\"");
        } catch (const GameFailure& failure) {
            std::string fix;
            if (failure.Code == CodeFileNotFound) {
                fix = "Correct the path on configuration line " + std::to_string(line) +
                      " (a relative path is taken from the directory the door starts in).";
            } else if (failure.Code == CodeReadPastEnd) {
                fix = "End the list with a line whose phrase is END.";
            } else if (failure.Code == CodePermissionDenied) {
                fix = "Let the door's user read the file (and search its directories).";
            } else {
                fix = "Configuration line " + std::to_string(line) +
                      " must name a regular file of at most 1 MiB.";
            }
            report.Add({label + " puzzle file (configuration line " + std::to_string(line) + ")",
                        FailureLines(failure, "Puzzle file ( " + topic.FilePath + " )"), fix});
        }
    }
    const std::string& path = GameSession.ScoreFilePath;
    try {
        // False means that the file does not exist yet, which is a finding and not a problem; real
        // trouble arrives as a GameFailure.
        const bool exists = CheckHighScoreFile();
        report.Found("High scores", path + (exists ? ": can be read and written"
                                                   : ": not there yet; its directory takes it"));
    } catch (const GameFailure& failure) {
        // A missing score file has already come back as false above, so "not found" in this
        // handler points to the directory.
        std::string fix = failure.Code == CodeFileNotFound
                              ? "Create the directory that configuration line 5 names (it ends in /)."
                              : "Let the door's user read and write LFALL.SCR and write its directory "
                                "(one group for every node, as the guide's high-score section shows).";
        report.Add({"High-score file (configuration line 5)", FailureLines(failure, "High-score file ( " + path + " )"),
                    fix});
    }
}

// The watch directory: a problem there leaves the session unwatched, it does
// not stop it (but a door server keeps its node locks there). No failure
// when it is ready or would be made.
Failure CheckWatchDirectory(const std::string& named, CheckReport& report) {
    std::string dir;
    // `dir` receives the directory's path, which the code below also relies on when the check
    // fails.
    const Failure failure = CheckRunDirectory(named, dir);
    if (!failure) {
        report.Found("Watch", dir + ": ready");
        return {};
    }
    struct stat info {};
    // Everything up to and including the last slash: "/run/lfall" gives "/run/". A bare "watch"
    // has no slash, so npos + 1 wraps to 0, the parent is empty and "." is tested in its place.
    const std::string parent = dir.substr(0, dir.find_last_of('/') + 1);
    // lstat does not follow links, so a dangling symbolic link counts as something already there
    // and not as a free name. Making a directory needs write and search permission on the parent,
    // tested with the effective user as mkdir would be.
    if (::lstat(dir.c_str(), &info) != 0 && errno == ENOENT &&
        ::faccessat(AT_FDCWD, parent.empty() ? "." : parent.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
        report.Found("Watch", dir + ": made at the start");
        return {};
    }
    // Listed as a finding only; the failure is returned as well, so that CheckDoorServer can turn
    // it into a problem.
    report.Found("Watch", failure.Text() + (IsDoorServer() ? "" : " (the session would run unwatched)"));
    return failure;
}

void CheckPeersFile(CheckReport& report) {
    std::vector<RloginPeer> peers;
    if (const Failure failure = ReadRloginPeers(DoorServer.PeersPath, peers)) {
        report.Add({"Peers file", {FileProblemLine("Peers file", failure)},
                    "One line for each BBS, <tag> <password>, each password its own; the file belongs to the "
                    "door's user and only it may read it (chmod 600)."});
        return;
    }
    std::string tags;
    // Only the tags go into the report; the passwords read with them are left out.
    for (const RloginPeer& peer : peers) tags += (tags.empty() ? "" : ", ") + peer.Tag;
    report.Found("Peers file", DoorServer.PeersPath + ": " + tags);
}

// A door server's settings, its peers file and the run directory its node
// locks go in. A wrong setting still leaves the peers file to be looked at.
void CheckDoorServer(const Failure& runDirectory, CheckReport& report) {
    if (!DoorServer.SettingsProblem.empty()) {
        report.Add({"Door server", {DoorServer.SettingsProblem},
                    "NODES= takes the number of nodes, 1 to 999, and MINUTES= each caller's minutes, 1 to 1440; "
                    "MINUTES= and RLOGIN= are for a door server and need NODES=."});
        if (!DoorServer.PeersPath.empty()) CheckPeersFile(report);
        // After a settings problem neither the node count and minutes are listed nor the run
        // directory judged.
        return;
    }
    // Asked only after the settings, so a problem there is reported whether or not this counts as
    // a door server.
    if (!IsDoorServer()) return;
    const bool rlogin = !DoorServer.PeersPath.empty();
    report.Found("Door server", std::to_string(DoorServer.Nodes) + " nodes, " + std::to_string(DoorServer.Minutes) +
                                    " minutes a caller, " +
                                    (rlogin ? "rlogin from the BBSes of the peers file"
                                            : "telnet (the caller is asked for a name)"));
    // The same directory failure that is a mere finding for an ordinary session becomes a problem
    // here, and so changes the exit code.
    if (runDirectory) {
        report.Add({"Node locks", {runDirectory.Text()},
                    "A door server keeps its nodes' locks in the run directory and takes no caller without "
                    "it: give WATCH= a directory of the door's user with mode 0700, or one it can create."});
    }
    if (rlogin) CheckPeersFile(report);
}

// Ends with 1, as a check that found problems does, so an interrupted check does not pass for a
// good one.
void EndCheckOnSignal() { EndProgram(1); }

}  // namespace

// Matches the whole word in any case: "check" does, "CHECKS" does not. The argument must not be
// null.
bool IsStartCheckWord(const char* argument) { return ::strcasecmp(argument, "CHECK") == 0; }

int RunStartCheck(const std::string& commandTail) {
    // Switched on before the first loader runs and off after the last check, so every shared
    // reader called in between sees it.
    SetStartupCheck(true);
    SetTerminateHandler(EndCheckOnSignal);
    const CommandTailParts tail = BeginDoorStart(commandTail, /*headless=*/true);
    CheckReport report;
    const bool configRead = CheckConfiguration(tail, report);
    // Runs even when the configuration could not be read, since DROP= may still name a drop file.
    CheckDropFile(report);
    if (configRead) CheckGameFiles(report);
    const Failure runDirectory = CheckWatchDirectory(tail.WatchDir, report);
    CheckDoorServer(runDirectory, report);
    if (tail.Utf8 == Utf8Keyword::Auto) report.Found("UTF-8", "the caller's terminal is asked at the start");
    SetStartupCheck(false);
    ResetClosingLines();
    // The report is written in one piece at the end, so a check stopped by a signal before this
    // leaves no partial report.
    WriteAll(STDOUT_FILENO, report.Text());
    // Findings do not count: a session that would run unwatched, or a score file not there yet,
    // still gives 0.
    return report.Clean() ? 0 : 1;
}
