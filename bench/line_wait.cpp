// Measures the caller's line:
//  1. the CPU a process on the driver uses while it waits 10 seconds in
//     WaitForEvents for a byte that never comes (goal: under 0.5 % of one
//     core);
//  2. the round trip of one byte through a pseudo-terminal to a process that
//     echoes it with the driver (WaitForEvents, ComRead, ComWrite), against a
//     plain poll/read/write echo program on the same kind of pair.
//
//   bench_line_wait [wait seconds] [round trips]
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "gatewright/session.h"
#include "serial/com.h"
#include "serial/line.h"
#include "platform/wait.h"

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Pty {
    int Master = -1, Slave = -1;
    std::string Path;
    Pty() {
        char name[128] = {};
        if (openpty(&Master, &Slave, name, nullptr, nullptr) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        Path = name;
        termios raw{};
        tcgetattr(Master, &raw);
        cfmakeraw(&raw);
        tcsetattr(Master, TCSANOW, &raw);
    }
    ~Pty() {
        close(Master);
        close(Slave);
    }
};

// Opens the slave as the session's port 1 through the driver.
void OpenDriverLine(const std::string& path) {
    ResetDoorSession();
    DoorSession.CommPort = 1;
    DoorSession.BaudRate = 38400;
    CallerLine.PortPath = path;
    int16_t status = 0;
    ComOpen(1, -384, 0, 1, 8, status);
    if (status != 0) {
        std::fprintf(stderr, "ComOpen: %d\n", status);
        _exit(1);
    }
}

void IdleWait(double seconds) {
    Pty pty;
    int report[2];
    if (pipe(report) != 0) return;
    double wallStart = MonotonicSeconds();
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        OpenDriverLine(pty.Path);
        double before = CpuSeconds();
        int wakes = 0;
        int64_t deadline = NowMs() + static_cast<int64_t>(seconds * 1000);
        while (NowMs() < deadline) {
            WaitForEvents(deadline);
            ++wakes;
        }
        double used[2] = {CpuSeconds() - before, static_cast<double>(wakes)};
        ssize_t ignored = write(report[1], used, sizeof used);
        (void)ignored;
        ComResetDriver();
        _exit(0);
    }
    close(report[1]);
    double used[2] = {0, 0};
    ssize_t got = read(report[0], used, sizeof used);
    rusage childUsage{};
    int status = 0;
    wait4(child, &status, 0, &childUsage);
    double wall = MonotonicSeconds() - wallStart;
    close(report[0]);
    if (got != sizeof used) {
        std::fprintf(stderr, "idle child reported nothing\n");
        return;
    }
    double whole = static_cast<double>(childUsage.ru_utime.tv_sec + childUsage.ru_stime.tv_sec) +
                   static_cast<double>(childUsage.ru_utime.tv_usec + childUsage.ru_stime.tv_usec) / 1e6;
    std::printf("idle wait: %.1f s waited, %.0f wake(s), CPU in the wait %.4f s = %.4f %% of one core\n", seconds,
                used[1], used[0], 100.0 * used[0] / seconds);
    std::printf("           whole process (start-up included): %.4f s CPU over %.2f s = %.4f %% (goal < 0.5 %%)\n",
                whole, wall, 100.0 * whole / wall);
}

// Echo with the driver: what the door does with a caller's key.
[[noreturn]] void DriverEcho(const std::string& path) {
    OpenDriverLine(path);
    int16_t status = 0;
    for (;;) {
        WaitForEvents(-1);
        std::string bytes = ComRead(1, 255, status);
        if (bytes.find('\x04') != std::string::npos) break;
        if (!bytes.empty()) ComWrite(1, bytes, status);
        int bits[8];
        ComModemBits(1, bits, status);
        if (bits[0] == 0) break;
    }
    ComResetDriver();
    _exit(0);
}

// A plain echo program: raw mode, poll, read, write.
[[noreturn]] void PlainEcho(int slave) {
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    char buffer[256];
    for (;;) {
        pollfd entry{slave, POLLIN, 0};
        if (poll(&entry, 1, -1) < 0) continue;
        ssize_t n = read(slave, buffer, sizeof buffer);
        if (n <= 0 || std::find(buffer, buffer + n, '\x04') != buffer + n) break;
        ssize_t ignored = write(slave, buffer, static_cast<size_t>(n));
        (void)ignored;
    }
    _exit(0);
}

void Report(const char* name, std::vector<double> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[std::min(times.size() - 1, static_cast<size_t>(q * times.size()))] * 1e6; };
    double sum = 0;
    for (double t : times) sum += t;
    std::printf("%-14s %zu round trips: p50 %.1f us, p99 %.1f us, mean %.1f us, max %.1f us\n", name, times.size(),
                at(0.50), at(0.99), sum / times.size() * 1e6, times.back() * 1e6);
}

std::vector<double> RoundTrips(bool driver, int count) {
    Pty pty;
    pid_t child = fork();
    if (child == 0) {
        if (driver) DriverEcho(pty.Path);
        PlainEcho(pty.Slave);
    }
    std::vector<double> times;
    times.reserve(static_cast<size_t>(count));
    // Wait until the echo answers before timing anything.
    bool ready = false;
    for (int tries = 0; tries < 200 && !ready; ++tries) {
        ssize_t ignored = write(pty.Master, "w", 1);
        (void)ignored;
        pollfd entry{pty.Master, POLLIN, 0};
        if (poll(&entry, 1, 50) > 0) {
            char c;
            ready = read(pty.Master, &c, 1) == 1;
        }
    }
    // Let late answers of the warm-up come in, and drop them.
    for (pollfd entry{pty.Master, POLLIN, 0}; ready && poll(&entry, 1, 200) > 0;) {
        char stray[64];
        if (read(pty.Master, stray, sizeof stray) <= 0) break;
    }
    for (int i = 0; i < count && ready; ++i) {
        char out = static_cast<char>('a' + i % 26), in = 0;
        double start = MonotonicSeconds();
        if (write(pty.Master, &out, 1) != 1) break;
        pollfd entry{pty.Master, POLLIN, 0};
        if (poll(&entry, 1, 5000) <= 0 || read(pty.Master, &in, 1) != 1) {
            std::fprintf(stderr, "no answer to round trip %d\n", i);
            break;
        }
        if (in != out) {
            std::fprintf(stderr, "round trip %d: sent %c, got %c\n", i, out, in);
            break;
        }
        times.push_back(MonotonicSeconds() - start);
    }
    ssize_t ignored = write(pty.Master, "\x04", 1);
    (void)ignored;
    int status = 0;
    waitpid(child, &status, 0);
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    int trips = argc > 2 ? std::atoi(argv[2]) : 5000;
    IdleWait(seconds);
    Report("plain echo:", RoundTrips(false, trips));
    Report("driver echo:", RoundTrips(true, trips));
    return 0;
}
