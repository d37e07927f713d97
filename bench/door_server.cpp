// From a BBS's connect() to a door server to the last byte of the title
// screen arriving at the BBS's side, for lfall as an rlogin door server
// (`lfall lfall.cfg NODES=... RLOGIN=peers`, started on the accepted socket
// as inetd and systemd's Accept=yes start it), against the baseline program
// writing the same bytes (recorded from lfall first: the answering NUL and
// the title) in one write() on the same kind of socket. Repetitions
// alternate between the two; medians and the ratio.
//
//   bench_door_server [repetitions=30]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "door_bench.h"

using namespace bench;

namespace {

const std::string Password = "bench-door-server-password";

class Listener {
public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 16) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            Die("listen: " + std::string(strerror(errno)));
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(fd_); }
    int Fd() const { return fd_; }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// One connection: the BBS's end here, the program started on the accepted
// end with it as standard input and output (standard error on /dev/null),
// in a session of its own, as inetd starts a "nowait" service.
class Connection {
public:
    Connection(const Listener& listener, const std::vector<std::string>& argv, const std::string& dir,
               const std::string& handshake) {
        start_ = Now();
        client_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(listener.Port()));
        if (connect(client_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            Die("connect: " + std::string(strerror(errno)));
        const int accepted = accept4(listener.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0) Die("accept: " + std::string(strerror(errno)));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = fork();
        if (pid_ < 0) Die("fork: " + std::string(strerror(errno)));
        if (pid_ == 0) {
            setsid();
            dup2(accepted, 0);
            dup2(accepted, 1);
            dup2(devNull, 2);
            if (chdir(dir.c_str()) != 0) _exit(126);
            execv(args[0], args.data());
            _exit(127);
        }
        close(accepted);
        close(devNull);
        LivePrograms().push_back(pid_);
        // The BBS sends its handshake at once, as Synchronet's gateway does.
        if (send(client_, handshake.data(), handshake.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(handshake.size()))
            Die("send: " + std::string(strerror(errno)));
    }
    ~Connection() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        Forget(LivePrograms(), pid_);
        close(client_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Reads until `done(received)`, the connection closes or the time is up;
    // seconds from the connect() to the read that made it done, or -1.
    template <class Done>
    double WaitFor(Done done, double seconds) {
        const double deadline = Now() + seconds;
        for (;;) {
            char buffer[16384];
            const ssize_t n = recv(client_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                received_.append(buffer, static_cast<size_t>(n));
                if (done(received_)) return Now() - start_;
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) return -1;
            const int left = MsUntil(deadline);
            if (left == 0) return -1;
            pollfd entry{client_, POLLIN, 0};
            poll(&entry, 1, left);
        }
    }
    const std::string& Received() const { return received_; }

private:
    double start_ = 0;
    int client_ = -1;
    pid_t pid_ = -1;
    std::string received_;
};

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 30;
    if (repetitions < 1) Die("usage: bench_door_server [repetitions]");
    DoorDir dir;
    const std::string peers = dir.Path() + "/peers";
    {
        std::ofstream out(peers, std::ios::binary | std::ios::trunc);
        out << "bench " << Password << "\n";
    }
    chmod(peers.c_str(), 0600);
    const std::string handshake = std::string(1, '\0') + Password + '\0' + "Bench Caller" + '\0' + "ansi-bbs/38400" + '\0';
    const std::vector<std::string> lfallArgs = {LfallPath(), dir.Config(), "NODES=4", "RLOGIN=" + peers,
                                                "WATCH=" + dir.Path() + "/run"};
    Listener listener;

    // The title: everything lfall sends up to its first prompt, the
    // handshake's answer first.
    std::string title;
    {
        Connection c(listener, lfallArgs, dir.Path(), handshake);
        auto atTitle = [](const std::string& r) { return r.ends_with(PromptEnd) && AtPrompt(r, TitlePrompt); };
        if (c.WaitFor(atTitle, 20) < 0) Die("lfall did not show its title screen: " + c.Received());
        title = c.Received();
    }
    if (title.empty() || title[0] != '\0') Die("lfall did not answer the handshake with a NUL first");
    const std::string replay = WriteReplayFile(dir.Path(), "title.replay", {{"", title}});
    const std::vector<std::string> baselineArgs = {BaselinePath(), "replay", replay, "hold"};

    std::printf("connection to the complete title screen of a door-server session (%zu bytes): %d repetition(s) "
                "each, in turn\n",
                title.size(), repetitions);
    std::vector<double> lfall, baseline;
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool isLfall = (turn == 0) == (rep % 2 == 0);
            dir.Reset();
            Connection c(listener, isLfall ? lfallArgs : baselineArgs, dir.Path(), handshake);
            const double took = c.WaitFor([&](const std::string& r) { return r.size() >= title.size(); }, 20);
            if (took < 0 || c.Received() != title)
                Die(std::string(isLfall ? "lfall" : "baseline") + " sent another title screen");
            (isLfall ? lfall : baseline).push_back(took);
        }
    }
    const double l = Median(lfall), b = Median(baseline);
    std::printf("  lfall    median %.2f ms (min %.2f, p90 %.2f)\n", l * 1e3, Quantile(lfall, 0) * 1e3,
                Quantile(lfall, 0.9) * 1e3);
    std::printf("  baseline median %.2f ms (min %.2f, p90 %.2f)\n", b * 1e3, Quantile(baseline, 0) * 1e3,
                Quantile(baseline, 0.9) * 1e3);
    Row("door server: connection to the complete title screen, rlogin (median of " + std::to_string(repetitions) + ")",
        Format("%.2f ms", b * 1e3), Format("%.2f ms", l * 1e3), Ratio(l, b), "-");
    return 0;
}
