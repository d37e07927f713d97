// What the stand-in BBS programs share (each drivers/*.cpp is a program of
// its own, so this header holds the code): a listener on 127.0.0.1 and the
// DOOR32.SYS a node writes for its door.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

// A listener on 127.0.0.1:<port> (0: a port the kernel picks, given back in
// `port`) with room for `backlog` waiting callers; -1, with the reason on
// the standard error, when it cannot listen.
inline int ListenOnLoopback(int& port, int backlog) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, backlog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("listen");
        if (listener >= 0) close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

// Tells whoever started the program where to call in:
// "listening on 127.0.0.1:<port>".
inline void AnnounceListening(int port) {
    std::printf("listening on 127.0.0.1:%d\r\n", port);
    std::fflush(stdout);
}

// DOOR32.SYS in `dir` for the stand-ins' caller (Rosa Delgado, alias
// Marigold, 50 minutes, node 2) on `commType` with the line's `handle`.
// False, with the reason on the standard error, when it cannot be written.
inline bool WriteDoor32Sys(const std::string& dir, const std::string& commType, const std::string& handle) {
    const std::string path = dir + "/door32.sys";
    const std::string lines[] = {commType, handle, "38400", "The Lantern Room", "17", "Rosa Delgado", "Marigold",
                                 "50", "44", "1", "2"};
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    for (const std::string& line : lines) std::fprintf(file, "%s\r\n", line.c_str());
    std::fclose(file);
    return true;
}
