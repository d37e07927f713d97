// The plain console: start-up messages and the local log-in, written to the
// sysop's terminal in its own modes before the screen mirror takes it over.
// Headless, the messages go to standard error and there is nothing to read.
#include "console/plain_console.h"

#include "console/sysop_tty.h"

#include "console/colour_order.h"
#include "platform/wait.h"
#include "platform/write_all.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

std::string Coloured(std::string_view text, int colour) {
    colour &= 15;
    std::string out = "\x1b[0;";
    if (colour & 8) out += "1;";
    out += "3" + std::to_string(PcToAnsiColour[colour & 7]) + "m";
    out += text;
    out += "\x1b[0m";
    return out;
}

// Canonical input with echo for the length of one read, the terminal's own
// settings otherwise.
class LineMode {
public:
    explicit LineMode(int fd) : fd_(fd) {
        ok_ = ::tcgetattr(fd_, &saved_) == 0;
        if (!ok_) return;
        termios line = saved_;
        line.c_lflag |= ICANON | ECHO | ECHOE;
        line.c_iflag |= ICRNL;
        line.c_oflag |= OPOST | ONLCR;
        ::tcsetattr(fd_, TCSANOW, &line);
    }
    ~LineMode() {
        if (ok_) ::tcsetattr(fd_, TCSANOW, &saved_);
    }
    LineMode(const LineMode&) = delete;
    LineMode& operator=(const LineMode&) = delete;

private:
    int fd_;
    termios saved_{};
    bool ok_ = false;
};

// The terminal watched by the program's wait for the length of one read:
// a line typed, the end of input or a hang-up wake it as local keys.
unsigned TerminalEvents(int, short revents) {
    return (revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) ? unsigned{WaitLocalKey} : 0u;
}

void WatchTerminal(WatchList& list) { list.Add(SysopTerminalFd(), POLLIN, TerminalEvents); }

WaitClient TerminalClient() {
    WaitClient client;
    client.Watch = WatchTerminal;
    return client;
}
}  // namespace

void PlainClear() {
    const int fd = SysopTerminalFd();
    if (fd >= 0) WriteAll(fd, "\x1b[2J\x1b[H");
}

void PlainPrint(std::string_view text, int colour) {
    const int fd = SysopTerminalFd();
    if (fd >= 0)
        WriteAll(fd, Coloured(text, colour));
    else
        WriteAll(STDERR_FILENO, text);
}

void PlainPrintLine(std::string_view text, int colour) {
    const int fd = SysopTerminalFd();
    if (fd >= 0)
        WriteAll(fd, Coloured(text, colour) + TerminalLineEnd(fd));
    else
        WriteAll(STDERR_FILENO, std::string(text) + "\n");
}

bool PlainReadLine(std::string& line) {
    line.clear();
    const int fd = SysopTerminalFd();
    if (fd < 0) return false;
    LineMode mode(fd);
    const WaitClientHeld watched(TerminalClient());
    // A hang-up or forced end is the door's to act on; the line ends here.
    EndingsHeld held;
    bool gotAny = false;
    for (;;) {
        const unsigned woken = WaitForEvents(-1);
        if (woken & WaitSignal) return false;
        if (!(woken & WaitLocalKey)) continue;
        char buffer[256];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        if (n == 0) return gotAny;
        gotAny = true;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') return true;
            if (buffer[i] != '\r') line += buffer[i];
        }
    }
}
