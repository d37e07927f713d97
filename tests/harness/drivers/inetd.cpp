// A stand-in for inetd (or systemd's Accept=yes socket): it listens on
// 127.0.0.1, and for each connection starts the program with the accepted
// socket as its standard input and output, as "nowait" services run.
//
//   driver_inetd <connections> <program> [args...]
//
// It prints "listening on 127.0.0.1:<port>" once it listens, takes that many
// connections, then waits for every program it started and prints
// "exit <n> <status>" for the n-th connection's program as it ends (128 +
// the signal when one killed it), and "all ended" once the last has ended. The programs share its process
// group, so a test that kills the group ends them all.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "stand_in_bbs.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <connections> <program> [args...]\n", argv[0]);
        return 2;
    }
    const int connections = std::atoi(argv[1]);
    int port = 0;
    const int listener = ListenOnLoopback(port, 512);
    if (listener < 0) return 2;
    AnnounceListening(port);

    std::vector<char*> args(argv + 2, argv + argc);
    args.push_back(nullptr);
    // Programs that end are reported while more connections are awaited.
    sigset_t childEnded;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childEnded, nullptr);
    const int ended = signalfd(-1, &childEnded, SFD_CLOEXEC);

    std::map<pid_t, int> started;  // pid -> connection number
    int accepted = 0;
    auto reap = [&started] {
        int status = 0;
        pid_t pid;
        while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
            const auto found = started.find(pid);
            if (found == started.end()) continue;
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::printf("exit %d %d\r\n", found->second, code);
            std::fflush(stdout);
            started.erase(found);
        }
    };
    while (accepted < connections || !started.empty()) {
        pollfd ready[2] = {{ended, POLLIN, 0}, {accepted < connections ? listener : -1, POLLIN, 0}};
        if (poll(ready, 2, -1) < 0) continue;
        if (ready[0].revents & POLLIN) {
            signalfd_siginfo info;
            [[maybe_unused]] ssize_t n = read(ended, &info, sizeof info);
            reap();
        }
        if (!(ready[1].revents & POLLIN)) continue;
        int caller = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (caller < 0) continue;
        const int n = ++accepted;
        const pid_t pid = fork();
        if (pid == 0) {
            sigprocmask(SIG_UNBLOCK, &childEnded, nullptr);
            dup2(caller, 0);
            dup2(caller, 1);
            execv(args[0], args.data());
            std::perror(args[0]);
            _exit(127);
        }
        close(caller);
        if (pid > 0) started[pid] = n;
        if (accepted == connections) close(listener);
    }
    std::printf("all ended\r\n");
    return 0;
}
