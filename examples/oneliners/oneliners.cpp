// A one-liner wall: a door written on the Gatewright kit alone.
//
// The caller reads the last lines callers left and may leave one. The wall
// is one file in the door's directory, ONELINERS.TXT, shared by every node:
// one line a caller, "name: text". Adding a line takes the file's lock, so
// two nodes adding at once both keep theirs. The time limits, the idle limit
// and the sysop's keys (F8, F10 chat, ...) work at the prompt, as they do in
// every door on the kit.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <fstream>
#include <string>

#include <gatewright/gatewright.h>

namespace {

constexpr const char* WallPath = "ONELINERS.TXT";
constexpr int LinesShown = 10;
constexpr int LongestLine = 60;

// The wall file open with a lock (shared to read, exclusive to add). A lock
// another node holds goes within milliseconds; it is tried once a second for
// a few seconds, each pause watching the caller's carrier.
class LockedWall {
public:
    LockedWall(int openFlags, int lockKind) {
        fd_ = ::open(WallPath, openFlags | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        for (int attempt = 0; ::flock(fd_, lockKind | LOCK_NB) != 0; ++attempt) {
            if (errno != EWOULDBLOCK || attempt == 5) {
                error_ = errno;
                Close();
                return;
            }
            PauseSeconds(1);
        }
    }
    ~LockedWall() { Close(); }
    LockedWall(const LockedWall&) = delete;
    LockedWall& operator=(const LockedWall&) = delete;

    int Fd() const { return fd_; }
    int Error() const { return error_; }

private:
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    int error_ = 0;
};

// The last lines of the wall; none while nobody has written one.
std::deque<std::string> LastLines() {
    std::deque<std::string> lines;
    LockedWall wall(O_RDONLY, LOCK_SH);
    if (wall.Fd() < 0) {
        if (wall.Error() != ENOENT) ReportFailure({SystemReason("The wall could not be read", wall.Error())});
        return lines;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(wall.Fd(), buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (static_cast<int>(lines.size()) > LinesShown) lines.pop_front();
        start = end + 1;
    }
    return lines;
}

// Appends one line under the exclusive lock, in one write.
bool AddLine(const std::string& line) {
    LockedWall wall(O_WRONLY | O_CREAT | O_APPEND, LOCK_EX);
    if (wall.Fd() < 0) {
        ReportFailure({SystemReason("The wall could not be written", wall.Error())});
        return false;
    }
    std::string record = line + "\n";
    if (::write(wall.Fd(), record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
        ReportFailure({SystemReason("The wall could not be written", errno)});
        return false;
    }
    return true;
}

// The caller's text as one wall line: line ends and bars cannot split it.
std::string Cleaned(const std::string& text) {
    std::string out;
    for (char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void Wall() {
    DoorSession.ProgramName = "ONELINERS";
    DoorSession.ProgramVersion = "1.0";
    ClearScreen();
    ShowColor("  The One-Liner Wall", 0, 2, 14);
    std::deque<std::string> lines = LastLines();
    if (lines.empty()) ShowColor("  Nobody has written on the wall yet.", 0, 1, 7);
    // What callers wrote is shown as it is: no colour codes or macros.
    for (const std::string& line : lines) ShowLiteral("  " + line, 1, 11);
    NewLines(1);
    AskInput("Your line (Enter to leave it blank): ", 0, LongestLine, 10);
    std::string text = Cleaned(DoorSession.InputText);
    NewLines(1);
    if (text.empty()) {
        ShowColor("Nothing added. Back to the BBS...", 0, 1, 7);
        return;
    }
    if (AddLine(DoorSession.CallerName + ": " + text)) ShowColor("Your line is on the wall.", 0, 1, 10);
}

}  // namespace

int main(int argc, char** argv) { return RunDoor(argc, argv, Wall); }
