#include "serial/modem_lines.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/unique_fd.h"

namespace {

struct ModemLinesState {
    // DTR and RTS as the door set them on a line whose lines come from the
    // file.
    int OutputLines = TIOCM_DTR | TIOCM_RTS;
} modem;

struct FileState {
    int Dcd = 0;
    int Transitions = 0;
    int Queue = 0;
};

// The state file when the setting names one and `fd` is a tty.
const char* StatePath(int fd) {
    const char* path = std::getenv("LFALL_MODEM_LINES");
    if (path == nullptr || *path == '\0' || !isatty(fd)) return nullptr;
    return path;
}

bool ReadState(const char* path, FileState& state) {
    state = FileState{};
    UniqueFd file(::open(path, O_RDONLY | O_CLOEXEC));
    if (!file.Valid()) return false;
    char text[128];
    const ssize_t got = ::read(file.Get(), text, sizeof text - 1);
    if (got <= 0) return false;
    text[got] = '\0';
    return std::sscanf(text, "%d %d %d", &state.Dcd, &state.Transitions, &state.Queue) >= 2;
}

void NoteEvent(const char* path, const std::string& event) {
    UniqueFd file(::open((std::string(path) + ".events").c_str(),
                         O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644));
    if (!file.Valid()) return;
    const std::string line = event + "\n";
    [[maybe_unused]] ssize_t written = ::write(file.Get(), line.data(), line.size());
}

int LinesOf(const char* path) {
    FileState state;
    const bool carrier = ReadState(path, state) && state.Dcd != 0;
    return modem.OutputLines | TIOCM_DSR | TIOCM_CTS | (carrier ? TIOCM_CD : 0);
}

// Sleeps until the file's transition count differs from the one at entry.
int WaitForFileChange(const char* path) {
    std::string dir = path;
    const size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    UniqueFd watch(inotify_init1(IN_CLOEXEC));
    if (!watch.Valid()) return -1;
    if (inotify_add_watch(watch.Get(), dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) return -1;
    FileState state;
    const int start = ReadState(path, state) ? state.Transitions : -1;
    // Whoever drives the file learns that a watcher sleeps now: a change
    // from here on is seen (a real port has the same window between a look
    // at the lines and the wait).
    UniqueFd mark(::open((std::string(path) + ".waiting").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644));
    mark.Reset();
    for (;;) {
        char events[4096];
        if (::read(watch.Get(), events, sizeof events) < 0) return -1;  // EINTR from a signal, as a real port gives
        if (ReadState(path, state) && state.Transitions != start) return 0;
    }
}

}  // namespace

int ReadModemLines(int fd, int& lines) {
    const char* path = StatePath(fd);
    if (path == nullptr) return ::ioctl(fd, TIOCMGET, &lines);
    lines = LinesOf(path);
    return 0;
}

int RaiseModemLines(int fd, int lines) {
    if (StatePath(fd) == nullptr) return ::ioctl(fd, TIOCMBIS, &lines);
    modem.OutputLines |= lines & (TIOCM_DTR | TIOCM_RTS);
    return 0;
}

int LowerModemLines(int fd, int lines) {
    if (StatePath(fd) == nullptr) return ::ioctl(fd, TIOCMBIC, &lines);
    modem.OutputLines &= ~(lines & (TIOCM_DTR | TIOCM_RTS));
    return 0;
}

int WaitModemChange(int fd, int lines) {
    const char* path = StatePath(fd);
    if (path == nullptr) return ::ioctl(fd, TIOCMIWAIT, lines);
    return WaitForFileChange(path);
}

int ReadModemCounts(int fd, serial_icounter_struct& counts) {
    const char* path = StatePath(fd);
    if (path == nullptr) return ::ioctl(fd, TIOCGICOUNT, &counts);
    FileState state;
    ReadState(path, state);
    std::memset(&counts, 0, sizeof counts);
    counts.dcd = state.Transitions;
    return 0;
}

int ReadOutputQueue(int fd, int& bytes) {
    const char* path = StatePath(fd);
    if (path == nullptr) return ::ioctl(fd, TIOCOUTQ, &bytes);
    FileState state;
    ReadState(path, state);
    bytes = state.Queue;
    NoteEvent(path, "outq " + std::to_string(bytes));
    return 0;
}

int DropLineOutput(int fd) {
    if (const char* path = StatePath(fd)) NoteEvent(path, "flush-output");
    return ::tcflush(fd, TCOFLUSH);
}

int SetLineSettings(int fd, const termios& settings) {
    if (const char* path = StatePath(fd)) NoteEvent(path, "tcsetattr");
    return ::tcsetattr(fd, TCSANOW, &settings);
}

void ResetModemLines() { modem = ModemLinesState{}; }
