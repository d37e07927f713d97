// A stand-in for a BBS that runs a door by DOOR32.SYS with a socket handle:
// it listens on 127.0.0.1, takes one caller, writes DOOR32.SYS naming the
// connected socket's descriptor, and becomes the door with the socket
// inherited, as a BBS's node does.
//
//   driver_door32_bbs <port|0|-> <drop dir> <comm type> <door> [door args...]
//
// It prints "listening on 127.0.0.1:<port>" once it listens. A sysop can run
// it by hand and call in with `telnet 127.0.0.1 <port>`. With "-" in place
// of the port there is no listener: the handle is standard input, the
// terminal the stand-in runs on (a BBS on a serial line hands its tty so).
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "stand_in_bbs.h"

namespace {

// Listens on 127.0.0.1:<port> and returns the first caller's connection.
int AcceptOneCaller(int port) {
    const int listener = ListenOnLoopback(port, 1);
    if (listener < 0) return -1;
    AnnounceListening(port);
    // The caller's connection, inherited by the door (no close-on-exec).
    int caller = accept(listener, nullptr, nullptr);
    if (caller < 0) std::perror("accept");
    close(listener);
    return caller;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <port|0|-> <drop dir> <comm type> <door> [door args...]\n", argv[0]);
        return 2;
    }
    const int caller = std::string(argv[1]) == "-" ? 0 : AcceptOneCaller(std::atoi(argv[1]));
    if (caller < 0) return 2;

    if (!WriteDoor32Sys(argv[2], argv[3], std::to_string(caller))) return 2;

    std::vector<char*> args(argv + 4, argv + argc);
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::perror(args[0]);
    return 2;
}
