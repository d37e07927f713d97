// CONNECT=: a stand-in BBS (driver_connect_bbs) that does what ENiGMA½'s
// `io: socket` does (a loopback port of its own, DOOR32.SYS with comm type
// 2 and handle -1, the door on a pseudo-terminal nobody reads, bytes passed
// through untouched) and a caller on a raw socket in front of it: a whole
// session to its end, a hang-up, TELNET on the connection, and addresses
// the door cannot use.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <libtelnet.h>

#include <chrono>
#include <string>
#include <vector>

#include "harness/game_fixture.h"
#include "harness/telnet_caller.h"

namespace {

constexpr int Wait = 15000;

// The stand-in with lfall behind it, the door's arguments after the
// configuration, DROP= and CONNECT=<host>:{srvPort}.
struct ConnectBackNode {
    DoorDir Dir;
    std::string Log;
    DoorProcess Bbs;
    int Port = 0;

    explicit ConnectBackNode(std::vector<std::string> extra = {}, const std::string& host = "127.0.0.1")
        : Dir(MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}})), Log(Dir.Path + "/lfall.log"),
          Bbs(Options(Dir, Log, extra, host)) {
        Port = AnnouncedPort(Bbs, Wait);
    }

    static DoorProcessOptions Options(const DoorDir& dir, const std::string& log,
                                      const std::vector<std::string>& extra, const std::string& host) {
        DoorProcessOptions options = GameSessionOptions(dir);
        options.Program = DRIVER_connect_bbs;
        options.Args = {dir.Path, LFALL_BINARY, dir.ConfigPath(), "DROP=" + dir.Path + "/door32.sys",
                        "CONNECT=" + host + ":{srvPort}"};
        options.Args.insert(options.Args.end(), extra.begin(), extra.end());
        options.CallerOnPort = false;
        options.Env = {"LFALL_LOG_FILE=" + log};
        return options;
    }
    std::string DropFile() const { return ReadFile(Dir.Path + "/door32.sys"); }
};

// A caller on a plain socket, what it receives rendered on a screen.
class RawCaller {
public:
    explicit RawCaller(int port) : socket_(ConnectLoopback(port)) {}

    bool WaitText(const std::string& text, int timeoutMs = Wait) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!screen_.Contains(text) && received_.find(text) == std::string::npos &&
               std::chrono::steady_clock::now() < until) {
            if (!ReadSome(50)) return false;
        }
        return screen_.Contains(text) || received_.find(text) != std::string::npos;
    }
    // Reads until the other side closes; false on time-out.
    bool WaitClosed(int timeoutMs = Wait) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until)
            if (!ReadSome(50)) return true;
        return false;
    }
    void Type(const std::string& keys) { ASSERT_EQ(send(socket_.Get(), keys.data(), keys.size(), MSG_NOSIGNAL), static_cast<ssize_t>(keys.size())); }
    void HangUp() { socket_.Reset(); }
    const std::string& Received() const { return received_; }
    VtScreen& Screen() { return screen_; }

private:
    // False once the connection has ended.
    bool ReadSome(int timeoutMs) {
        pollfd ready{socket_.Get(), POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0) return true;
        char bytes[4096];
        ssize_t got = recv(socket_.Get(), bytes, sizeof bytes, 0);
        if (got <= 0) return false;
        received_.append(bytes, static_cast<size_t>(got));
        screen_.Feed(std::string_view(bytes, static_cast<size_t>(got)));
        return true;
    }

    UniqueFd socket_;
    std::string received_;
    VtScreen screen_;
};

TEST(ConnectBack, ACallerPlaysAWholeSessionThroughTheBbs) {
    ConnectBackNode node;
    ASSERT_NE(node.Port, 0) << node.Bbs.SysopScreen().Text();
    RawCaller caller(node.Port);
    ASSERT_TRUE(caller.WaitText("Hit ENTER to Continue")) << caller.Screen().Text();
    ASSERT_TRUE(node.Bbs.WaitSysopText("door connected", Wait)) << node.Bbs.SysopScreen().Text();
    const std::string written = node.DropFile();
    EXPECT_EQ(caller.Received().find('\xFF'), std::string::npos) << "raw bytes: no telnet command";

    caller.Type("\r");
    ASSERT_TRUE(caller.WaitText(" Command: V,P,C,Q:  ")) << caller.Screen().Text();
    caller.Type("P\r");
    ASSERT_TRUE(caller.WaitText("Command: ")) << caller.Screen().Text();
    caller.Type("the cat\r");
    ASSERT_TRUE(caller.WaitText("Hit Enter to continue: ")) << caller.Screen().Text();
    caller.Type("\r");
    ASSERT_TRUE(caller.WaitText(" Command: V,P,C,Q:  ")) << caller.Screen().Text();
    caller.Type("Q\r");
    ASSERT_TRUE(caller.WaitText("Hit ENTER to continue")) << caller.Screen().Text();
    caller.Type("\r");
    EXPECT_TRUE(caller.WaitClosed()) << "the door's end hangs up on the caller";
    EXPECT_EQ(node.Bbs.WaitExit(Wait), 0) << node.Bbs.SysopScreen().Text();
    EXPECT_TRUE(node.Bbs.SysopScreen().Contains("door ended: 0")) << node.Bbs.SysopScreen().Text();
    EXPECT_EQ(ReadFile(node.Dir.Path + "/LFALL.SCR").substr(1, 12), "Rosa Delgado");
    EXPECT_EQ(node.DropFile(), written) << "DOOR32.SYS is not written back";
    EXPECT_TRUE(LogFileLines(node.Log).empty());
}

// A host name: "localhost" from /etc/hosts, in the program as shipped
// (linked statically, the name service of the C library alone).
TEST(ConnectBack, AHostNameIsLookedUp) {
    ConnectBackNode node({}, "localhost");
    ASSERT_NE(node.Port, 0) << node.Bbs.SysopScreen().Text();
    RawCaller caller(node.Port);
    ASSERT_TRUE(caller.WaitText("Hit ENTER to Continue")) << caller.Screen().Text();
    ASSERT_TRUE(node.Bbs.WaitSysopText("door connected", Wait)) << node.Bbs.SysopScreen().Text();
    caller.HangUp();
    EXPECT_EQ(node.Bbs.WaitExit(Wait), 0) << node.Bbs.SysopScreen().Text();
    EXPECT_TRUE(LogFileLines(node.Log).empty());
}

TEST(ConnectBack, TheCallerHangingUpEndsTheDoorInOrder) {
    ConnectBackNode node;
    ASSERT_NE(node.Port, 0) << node.Bbs.SysopScreen().Text();
    RawCaller caller(node.Port);
    ASSERT_TRUE(caller.WaitText("Hit ENTER to Continue")) << caller.Screen().Text();
    caller.Type("\r");
    ASSERT_TRUE(caller.WaitText(" Command: V,P,C,Q:  ")) << caller.Screen().Text();
    const auto start = std::chrono::steady_clock::now();
    caller.HangUp();
    EXPECT_EQ(node.Bbs.WaitExit(Wait), 0) << node.Bbs.SysopScreen().Text();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "no time-out waited for";
    EXPECT_TRUE(node.Bbs.SysopScreen().Contains("door ended: 0")) << node.Bbs.SysopScreen().Text();
}

// TELNET still selects telnet on the connection: the door offers its
// options to the client at the far end of the stand-in.
TEST(ConnectBack, TelnetSpeaksTelnetOnTheConnection) {
    ConnectBackNode node({"TELNET"});
    ASSERT_NE(node.Port, 0) << node.Bbs.SysopScreen().Text();
    TelnetCaller caller(ConnectLoopback(node.Port));
    ASSERT_TRUE(caller.WaitText("Hit ENTER to Continue", Wait)) << caller.Screen().Text();
    EXPECT_NE(caller.DoorWill().find(static_cast<char>(TELNET_TELOPT_ECHO)), std::string::npos);
    EXPECT_TRUE(caller.DoorEchoes());
    caller.Type("\r");
    ASSERT_TRUE(caller.WaitText(" Command: V,P,C,Q:  ", Wait)) << caller.Screen().Text();
    caller.HangUp();
    EXPECT_EQ(node.Bbs.WaitExit(Wait), 0) << node.Bbs.SysopScreen().Text();
}

// An address the door cannot reach or use ends it at start-up: status 1,
// one line naming the address and the reason, the same line logged.
TEST(ConnectBack, AnAddressThatCannotBeUsedEndsTheStartWithOneLine) {
    int closedPort = 0;
    {
        LoopbackListener gone;
        closedPort = gone.Port();
    }
    struct Case {
        std::string address;
        std::string reason;
    };
    const Case cases[] = {
        {"127.0.0.1:" + std::to_string(closedPort), "Connection refused"},
        {"127.0.0.1:65536", "not <host>:<port>"},
        {"::1:4000", "an IPv6 address in brackets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        DoorDir dir = MakeDoorDir("Ada Lovelace", {});
        DoorProcessOptions options = GameSessionOptions(dir);
        const std::string log = dir.Path + "/lfall.log";
        options.Args.push_back("CONNECT=" + c.address);
        options.CallerOnPort = false;
        options.Env = {"LFALL_LOG_FILE=" + log};
        DoorProcess door(options);
        EXPECT_EQ(door.WaitExit(Wait), 1) << door.SysopScreen().Text();
        const std::string line = "CONNECT=" + c.address + ": ";
        EXPECT_TRUE(door.SysopScreen().Contains(line)) << door.SysopScreen().Text();
        EXPECT_TRUE(door.SysopScreen().Contains(c.reason)) << door.SysopScreen().Text();
        const std::vector<std::string> logged = LogFileLines(log);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(line), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(c.reason), std::string::npos) << logged[0];
        EXPECT_EQ(ReadFile(dir.Path + "/DOOR.SYS").find("COM1"), 0u) << "the drop file left as it was";
    }
}

}  // namespace
