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
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Listens on 127.0.0.1:<port> and returns the first caller's connection.
int AcceptOneCaller(int port) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("listen");
        return -1;
    }
    std::printf("listening on 127.0.0.1:%d\r\n", ntohs(address.sin_port));
    std::fflush(stdout);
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

    const std::string path = std::string(argv[2]) + "/door32.sys";
    const std::string lines[] = {argv[3], std::to_string(caller), "38400", "The Lantern Room", "17",
                                 "Rosa Delgado", "Marigold", "50", "44", "1", "2"};
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::perror(path.c_str());
        return 2;
    }
    for (const std::string& line : lines) std::fprintf(file, "%s\r\n", line.c_str());
    std::fclose(file);

    std::vector<char*> args(argv + 4, argv + argc);
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::perror(args[0]);
    return 2;
}
