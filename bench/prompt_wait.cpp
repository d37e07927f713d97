// Measures a door waiting at an AskInput prompt, with the caller on a
// pseudo-terminal:
//  1. the CPU the door uses while the caller types nothing for a while
//     (goal: under 0.5 % of one core over 10 seconds);
//  2. the time from a key typed by the caller to its echo arriving back at
//     the caller's side (goal: 99th percentile under 1 ms).
//
//   bench_prompt_wait [wait seconds] [keys]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "console/window.h"
#include "platform/clock.h"
#include "door/dooropen.h"
#include "gatewright/session.h"
#include "door/comm_open.h"
#include "session/session_line.h"
#include "platform/lifecycle.h"
#include "serial/line.h"
#include "term/input.h"

namespace {

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// CPU time the process has run, in seconds, from the scheduler's own
// nanosecond count.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    stat >> ns;
    return ns / 1e9;
}

// The door: a remote caller at 2400 bps on the slave, headless sysop side,
// one unlimited prompt, ended by Enter.
[[noreturn]] void RunDoor(const std::string& portPath) {
    InstallProgramEnd();
    int status = 0;
    try {
        DefineDoorWindows();
        DoorSession.CallerName = "BENCH CALLER";
        DoorSession.BaudRate = 2400;
        DoorSession.CommPort = 1;
        DoorSession.DataBits = 8;
        DoorSession.Graphics = 1;
        DoorSession.PageBell = 0;
        DoorSession.IdleTimeout = 3600;
        DoorSession.LogoffMinute = static_cast<float>(SessionMinute() + 600);
        CallerLine.PortPath = portPath;
        CommOpen("", "");
        AskInput("Ready? ", 0, 0, 14);
    } catch (const ProgramEnd& end) {
        status = end.Status;
    }
    RunCleanupOnce();
    _exit(status);
}

// Reads from the master until `text` has arrived.
bool ReadUntil(int fd, const std::string& text, double timeoutSeconds) {
    std::string got;
    double end = MonotonicSeconds() + timeoutSeconds;
    while (got.find(text) == std::string::npos) {
        int left = static_cast<int>((end - MonotonicSeconds()) * 1000);
        if (left <= 0) return false;
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, left) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    double waitSeconds = argc > 1 ? std::atof(argv[1]) : 10;
    int keys = argc > 2 ? std::atoi(argv[2]) : 2000;

    int master = -1, slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);

    pid_t door = fork();
    if (door < 0) {
        std::perror("fork");
        return 1;
    }
    if (door == 0) {
        close(master);
        RunDoor(name);
    }
    if (!ReadUntil(master, "Ready? ", 10)) {
        std::fprintf(stderr, "the door never showed its prompt\n");
        kill(door, SIGKILL);
        return 1;
    }
    // Let the prompt's own output settle before the idle measurement.
    ReadUntil(master, "\x1b[1;36;40m\x1b[1;36;40m", 2);

    double cpuBefore = ProcessCpuSeconds(door);
    double wallBefore = MonotonicSeconds();
    timespec pause{static_cast<time_t>(waitSeconds),
                   static_cast<long>((waitSeconds - static_cast<time_t>(waitSeconds)) * 1e9)};
    while (nanosleep(&pause, &pause) != 0) {
    }
    double cpu = ProcessCpuSeconds(door) - cpuBefore;
    double wall = MonotonicSeconds() - wallBefore;
    std::printf("waiting at the prompt: %.3f s CPU in %.3f s = %.4f %% of one core\n", cpu, wall,
                100.0 * cpu / wall);

    std::vector<double> latencies;
    latencies.reserve(static_cast<size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        char key = static_cast<char>('a' + i % 26);
        double start = MonotonicSeconds();
        if (write(master, &key, 1) != 1) break;
        char echo = 0;
        for (;;) {
            pollfd ready{master, POLLIN, 0};
            if (poll(&ready, 1, 5000) <= 0) {
                std::fprintf(stderr, "no echo for key %d\n", i);
                kill(door, SIGKILL);
                return 1;
            }
            if (read(master, &echo, 1) == 1 && echo == key) break;
        }
        latencies.push_back((MonotonicSeconds() - start) * 1e3);
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return latencies[static_cast<size_t>(q * (latencies.size() - 1))]; };
    std::printf("echo of a caller's key (%zu keys): median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                latencies.size(), at(0.5), at(0.99), latencies.back());

    if (write(master, "\r", 1) != 1) std::perror("write");
    int status = 0;
    waitpid(door, &status, 0);
    close(master);
    close(slave);
    return 0;
}
