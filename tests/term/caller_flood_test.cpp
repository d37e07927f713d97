// Whole runs of lfall with a caller who sends without a pause: whatever
// arrives, every wait ends at its limit and the door still acts on what the
// wait serves (a signal, the sysop's keys).
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "harness/game_fixture.h"
#include "harness/telnet_caller.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sends `pattern` over and over on a TCP connection until stopped or the
// door closes it, and reads what the door sends meanwhile.
class FloodingCaller {
public:
    FloodingCaller(UniqueFd socket, const std::string& pattern) : socket_(std::move(socket)) {
        std::string block;
        while (block.size() < 65536) block += pattern;
        sender_ = std::thread([this, block] {
            while (!stop_) {
                if (::send(socket_.Get(), block.data(), block.size(), MSG_NOSIGNAL) < 0 && errno != EINTR) return;
                sent_ += block.size();
            }
        });
    }
    ~FloodingCaller() { Stop(); }

    void Stop() {
        stop_ = true;
        if (sender_.joinable()) {
            ::shutdown(socket_.Get(), SHUT_WR);
            sender_.join();
        }
    }

    // Reads until the door's bytes hold `text` or `timeoutMs` passed.
    bool WaitText(const std::string& text, int timeoutMs) {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (received_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
        }
        return true;
    }

    // Reads until the door closes the connection or `timeoutMs` passed.
    bool WaitClosed(int timeoutMs) {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            if (!ReadSome(static_cast<int>(left))) return closed_;
        }
    }

    size_t Sent() const { return sent_; }
    const std::string& Received() const { return received_; }

private:
    bool ReadSome(int timeoutMs) {
        pollfd fd{socket_.Get(), POLLIN, 0};
        if (::poll(&fd, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::recv(socket_.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0) closed_ = true;
        if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR);
        received_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    UniqueFd socket_;
    std::thread sender_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> sent_{0};
    std::string received_;
    bool closed_ = false;
};

// How long a limit may take to act under a flood beyond the limit itself:
// the time a loaded (or sanitized) build needs to get round to it. The
// faults these tests catch are waits that never end, so this bound is the
// harness's, not the door's: the probe's own limit is a second (measured
// here from its request on the line to the title), the goodbye after
// SIGTERM takes its own pauses (2.2 to 2.7 s), and on a heavily loaded
// machine a sanitized run has needed just over 5 s for one of them.
constexpr int Slack = 15000;

// The UTF8=AUTO probe under a flood, on a plain connection and through the
// telnet layer: the title comes within the probe's limit, a watcher
// attaches and sees it, the prompt after it, still flooded, takes SIGTERM,
// and the door closes in order. The flood
// is the start of a position report that never ends (ESC [ 1 ;), which
// makes no key at all, a letter, which makes a key every byte, or telnet's
// no-operation command (IAC NOP), which gives the door no byte at all.
TEST(CallerFlood, TheProbeAndThePromptEndAtTheirLimits) {
    struct Case {
        const char* Name;
        const char* Flood;
        bool Telnet;
    };
    for (const Case& c : {Case{"ESC [ 1 ;", "\x1b[1;", false}, Case{"ESC [ 1 ; on TELNET", "\x1b[1;", true},
                          Case{"letters", "x", false}, Case{"IAC NOP on TELNET", "\xff\xf1", true}}) {
        const bool telnet = c.Telnet;
        SCOPED_TRACE(c.Name);
        DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
        LoopbackListener listener;
        UniqueFd callerEnd = ConnectLoopback(listener.Port());
        UniqueFd doorEnd = listener.Accept();
        ASSERT_TRUE(doorEnd.Valid());

        FloodingCaller caller(std::move(callerEnd), c.Flood);
        DoorProcessOptions options = GameSessionOptions(dir);
        options.Args.push_back("UTF8=AUTO");
        options.Args.push_back("WATCH=" + dir.Path + "/run");
        if (telnet) options.Args.push_back("TELNET");
        options.CallerSocket = doorEnd.Release();
        DoorProcess door(options);

        // The probe's request (the position report asked for), then the
        // title once the probe's second is over.
        ASSERT_TRUE(caller.WaitText("\x1b[6n", Slack))
            << "after " << caller.Sent() << " bytes sent: " << caller.Received().substr(0, 400);
        const auto asked = Clock::now();
        ASSERT_TRUE(caller.WaitText("Hit ENTER to Continue", 1000 + Slack))
            << "after " << caller.Sent() << " bytes sent: " << caller.Received().substr(0, 400);
        EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(1000 + Slack));

        DoorProcessOptions watching;
        watching.Program = LFALL_WATCH_BINARY;
        watching.Args = {"-d", dir.Path + "/run", "1"};
        watching.CallerOnPort = false;
        DoorProcess watcher(watching);
        // The title, or the menu after it when the flood's letters took the
        // title's prompt.
        const auto shown = [&watcher] {
            return watcher.SysopScreen().Contains("Hit ENTER to Continue") ||
                   watcher.SysopScreen().Contains("Command: V,P,C,Q:");
        };
        for (const auto until = Clock::now() + std::chrono::milliseconds(Slack); !shown() && Clock::now() < until;)
            watcher.Pump(50);
        EXPECT_TRUE(shown()) << watcher.SysopScreen().Text();
        watcher.SendSysop("q");
        EXPECT_EQ(watcher.WaitExit(Slack), 0);

        const size_t sentAtTitle = caller.Sent();
        door.Pump(300);
        EXPECT_GT(caller.Sent(), sentAtTitle) << "the flood went on at the title";
        door.Signal(SIGTERM);
        const auto signalled = Clock::now();
        EXPECT_EQ(door.WaitExit(Slack), 0);
        EXPECT_LT(Clock::now() - signalled, std::chrono::milliseconds(Slack));
        EXPECT_TRUE(caller.WaitText("Returning you to", Slack)) << caller.Received().substr(0, 400);
        caller.Stop();
    }
}

}  // namespace
