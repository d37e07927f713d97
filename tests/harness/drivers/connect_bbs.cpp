// A stand-in for a BBS that runs a door by connect-back, as ENiGMA½'s
// `io: socket` does: it takes one caller on 127.0.0.1, listens on a
// loopback port of its own for the door, writes DOOR32.SYS with comm type 2
// and handle -1, starts the door on a pseudo-terminal it never reads or
// writes, with "{srvPort}" in the door's arguments replaced by that port,
// and passes bytes through untouched both ways. The caller hanging up
// closes the door's connection; the door closing it (or ending) hangs up
// on the caller. It ends with the door's exit status.
//
//   driver_connect_bbs <drop dir> <door> [door args...]
//
// It prints "listening on 127.0.0.1:<port>" once it listens for the caller
// and "door connected" once the door has connected. A sysop can run it by
// hand and call in with `telnet 127.0.0.1 <port>` (the stand-in speaks no
// telnet: the client's own commands reach the door as keys).
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "stand_in_bbs.h"

namespace {

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Moves what `from` holds to `to` as it is; false when `from` ended.
bool PassOn(int from, int to) {
    char bytes[4096];
    ssize_t got = recv(from, bytes, sizeof bytes, 0);
    if (got <= 0) return false;
    for (ssize_t done = 0; done < got;) {
        ssize_t wrote = send(to, bytes + done, static_cast<size_t>(got - done), MSG_NOSIGNAL);
        if (wrote <= 0) return false;
        done += wrote;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <drop dir> <door> [door args...]\n", argv[0]);
        return 2;
    }
    int callerPort = 0, doorPort = 0;
    const int callers = ListenOnLoopback(callerPort, 1);
    if (callers < 0) return 2;
    AnnounceListening(callerPort);
    const int caller = accept4(callers, nullptr, nullptr, SOCK_CLOEXEC);
    if (caller < 0) {
        std::perror("accept");
        return 2;
    }
    close(callers);
    const int doors = ListenOnLoopback(doorPort, 1);
    if (doors < 0 || !WriteDoor32Sys(argv[1], "2", "-1")) return 2;

    std::vector<std::string> words(argv + 2, argv + argc);
    for (std::string& word : words) {
        const size_t at = word.find("{srvPort}");
        if (at != std::string::npos) word.replace(at, 9, std::to_string(doorPort));
    }
    int terminal = -1;
    const pid_t door = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (door < 0) {
        std::perror("forkpty");
        return 2;
    }
    if (door == 0) {
        std::vector<char*> args;
        for (std::string& word : words) args.push_back(word.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        std::perror(args[0]);
        _exit(127);
    }

    // The door connects, or ends first.
    int line = -1;
    int status = 0;
    while (line < 0) {
        pollfd ready{doors, POLLIN, 0};
        if (poll(&ready, 1, 100) > 0) line = accept4(doors, nullptr, nullptr, SOCK_CLOEXEC);
        if (line < 0 && waitpid(door, &status, WNOHANG) == door) {
            std::printf("the door ended without connecting: %d\r\n", ExitStatus(status));
            return ExitStatus(status);
        }
    }
    close(doors);
    std::printf("door connected\r\n");
    std::fflush(stdout);

    for (;;) {
        pollfd ready[2] = {{caller, POLLIN, 0}, {line, POLLIN, 0}};
        if (poll(ready, 2, -1) < 0) continue;
        if ((ready[0].revents & (POLLIN | POLLHUP | POLLERR)) && !PassOn(caller, line)) break;
        if ((ready[1].revents & (POLLIN | POLLHUP | POLLERR)) && !PassOn(line, caller)) break;
    }
    close(line);
    close(caller);
    waitpid(door, &status, 0);
    close(terminal);
    std::printf("door ended: %d\r\n", ExitStatus(status));
    return ExitStatus(status);
}
