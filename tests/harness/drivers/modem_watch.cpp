// A small program for tests of the modem-line watch, run with a fake modem
// (LFALL_MODEM_LINES) so that a pseudo-terminal has a carrier to drop.
//
//   driver_modem_watch PORT=<tty>
//
// Opens the tty, starts a ModemWatch on it and writes "watching" (or "no
// modem lines" and ends). Then it sleeps in poll() on the watch's pipe and
// standard input: every wake-up by the pipe writes "drops=<n>" and "wakes=<n>";
// a "q" on standard input stops the watch, writes "stopped" and ends.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "serial/modem_watch.h"

int main(int argc, char** argv) {
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "PORT=", 5) == 0) path = argv[i] + 5;
    }
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::printf("cannot open %s\r\n", path.c_str());
        return 1;
    }
    ModemWatch watch;
    if (!watch.Start(fd)) {
        std::printf("no modem lines\r\n");
        return 0;
    }
    std::printf("watching\r\n");
    std::fflush(stdout);
    unsigned wakes = 0;
    for (;;) {
        pollfd fds[2] = {{watch.WakeFd(), POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents & POLLIN) {
            watch.Drain();
            std::printf("drops=%u wakes=%u\r\n", watch.CarrierDrops(), ++wakes);
            std::fflush(stdout);
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char key = 0;
            if (read(0, &key, 1) <= 0 || key == 'q') break;
        }
    }
    watch.Stop();
    std::printf("stopped\r\n");
    std::fflush(stdout);
    close(fd);
    return 0;
}
