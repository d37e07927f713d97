// The door as a door server: a stand-in for inetd (driver_inetd) starts one
// lfall per connection on the accepted socket, as systemd's Accept=yes and
// inetd do, and callers come over loopback: nodes taken and freed, a busy
// server, the name prompt of a telnet door server, what lfall-watch lists,
// and the start-ups refused for bad settings.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness/game_fixture.h"
#include "harness/telnet_caller.h"

namespace {

constexpr int Wait = 15000;
constexpr const char* NamePrompt = "Please enter your full complete name? ";

struct DoorServerRun {
    DoorDir Dir;
    std::string RunDir;
    std::string LogPath;
    DoorProcess Inetd;
    int Port = 0;

    // `faketime`: the doors' clock (LFALL_CLOCK), e.g. "+0 x10" to run it ten times fast.
    DoorServerRun(int connections, const std::vector<std::string>& keywords, const std::string& faketime = "")
        : Dir(MakeDoorDir("Nobody", {{{"THE CAT", "Pets"}}})),
          RunDir(MakeTempDir() + "/run"),
          LogPath(MakeTempDir() + "/lfall.log"),
          Inetd(Options(connections, keywords, faketime)) {
        Port = AnnouncedPort(Inetd, Wait);
    }

    DoorProcessOptions Options(int connections, const std::vector<std::string>& keywords,
                               const std::string& faketime) const {
        DoorProcessOptions options;
        options.Program = DRIVER_inetd;
        options.Args = {std::to_string(connections), LFALL_BINARY, Dir.ConfigPath(), "WATCH=" + RunDir};
        options.Args.insert(options.Args.end(), keywords.begin(), keywords.end());
        options.CallerOnPort = false;
        options.WorkDir = Dir.Path;
        options.Env = {"LFALL_LOG_FILE=" + LogPath};
        options.Faketime = faketime;
        return options;
    }

    // The exit status of each connection's door so far, by connection.
    std::map<int, int> Exits() const {
        std::map<int, int> exits;
        const std::string& bytes = Inetd.SysopBytes();
        for (std::size_t at = bytes.find("exit "); at != std::string::npos; at = bytes.find("exit ", at + 1)) {
            int n = 0, status = 0;
            if (std::sscanf(bytes.c_str() + at, "exit %d %d", &n, &status) == 2) exits[n] = status;
        }
        return exits;
    }
    bool WaitExitOf(int connection) {
        for (int waited = 0; waited < Wait; waited += 50) {
            if (Exits().count(connection)) return true;
            Inetd.Pump(50);
        }
        return false;
    }

    // What `lfall-watch -d <run dir>` prints, one line a session (as it
    // came, every line, however many).
    std::string Listing() const {
        DoorProcessOptions options;
        options.Program = LFALL_WATCH_BINARY;
        options.Args = {"-d", RunDir};
        options.CallerOnPort = false;
        DoorProcess watch(options);
        EXPECT_EQ(watch.WaitExit(Wait), 0);
        watch.Pump(50);
        return watch.SysopBytes();
    }

    // The lines the doors logged (none yet: empty).
    std::string Log() const {
        struct stat info {};
        return ::stat(LogPath.c_str(), &info) == 0 ? ReadFile(LogPath) : std::string();
    }
};

using namespace std::string_literals;

// A BBS's rlogin gateway on a plain socket: the handshake, then the
// caller's keys as they are; what comes back is rendered on a screen.
class RloginCaller {
public:
    RloginCaller(int port, const std::string& handshake) : socket_(ConnectLoopback(port)) { Send(handshake); }

    // Keys for the door; what came back so far is forgotten (the screen
    // keeps its state).
    void Send(const std::string& bytes) {
        received_.clear();
        EXPECT_EQ(::send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Reads until the bytes hold `text` (true) or the door closes or the time is up.
    bool WaitText(const std::string& text, int timeoutMs = Wait) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (received_.find(text) == std::string::npos && !screen_.Contains(text) && !closed_ &&
               std::chrono::steady_clock::now() < until)
            ReadSome(50);
        return received_.find(text) != std::string::npos || screen_.Contains(text);
    }
    bool WaitClosed(int timeoutMs = Wait) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!closed_ && std::chrono::steady_clock::now() < until) ReadSome(50);
        return closed_;
    }
    void HangUp() { socket_.Reset(); }
    const std::string& Received() const { return received_; }
    VtScreen& Screen() { return screen_; }

private:
    void ReadSome(int timeoutMs) {
        pollfd ready{socket_.Get(), POLLIN, 0};
        if (::poll(&ready, 1, timeoutMs) <= 0) return;
        char bytes[4096];
        const ssize_t got = ::recv(socket_.Get(), bytes, sizeof bytes, 0);
        if (got <= 0) {
            closed_ = true;
            return;
        }
        received_.append(bytes, static_cast<std::size_t>(got));
        screen_.Feed(std::string_view(bytes, static_cast<std::size_t>(got)));
    }

    UniqueFd socket_;
    std::string received_;
    VtScreen screen_;
    bool closed_ = false;
};

std::string Handshake(const std::string& password, const std::string& name, const std::string& terminal = "ansi-bbs/38400") {
    return "\0"s + password + "\0"s + name + "\0"s + terminal + "\0"s;
}

// A window-size message of an rlogin client: 25 rows of 80 columns.
const std::string WindowSize = "\xFF\xFFss\x00\x19\x00\x50\x00\x00\x00\x00"s;

std::string PeersFile(const std::string& text, mode_t mode = 0600) {
    const std::string path = MakeTempDir() + "/peers";
    WriteFile(path, text);
    ::chmod(path.c_str(), mode);
    return path;
}

const std::string TwoBbses = "# the BBSes that send callers\nlantern  Kettle-Orchard-Nine\nowlnest quiet fox stair\n";

// A telnet caller who has given a name and sees the title.
void SignIn(TelnetCaller& caller, const std::string& name) {
    ASSERT_TRUE(caller.WaitText(NamePrompt, Wait)) << caller.Screen().Text();
    caller.Type(name + "\r");
    ASSERT_TRUE(caller.WaitText("Hit ENTER to Continue", Wait)) << caller.Screen().Text();
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(DoorServer, TelnetCallersTakeTheLowestFreeNodesAndABusyServerTurnsTheNextAway) {
    DoorServerRun server(4, {"NODES=2", "MINUTES=30"});
    ASSERT_NE(server.Port, 0) << server.Inetd.SysopScreen().Text();

    TelnetCaller rosa(ConnectLoopback(server.Port));
    SignIn(rosa, "rosa delgado");
    TelnetCaller ada(ConnectLoopback(server.Port));
    SignIn(ada, "Ada  Lovelace ");
    // The telnet layer runs: the door made its offer and no command reached
    // the screen.
    EXPECT_TRUE(ada.DoorEchoes());
    EXPECT_EQ(ada.Data().find('\xFF'), std::string::npos);

    // The names in capitals, as local mode keeps them; the time is MINUTES=.
    std::string listing = server.Listing();
    EXPECT_NE(listing.find("   1  ROSA DELGADO             Topic Name 1         30"), std::string::npos) << listing;
    EXPECT_NE(listing.find("   2  ADA  LOVELACE            Topic Name 1         30"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("BBS"), std::string::npos) << "no BBS column without rlogin: " << listing;

    // Every node busy: one line, the connection closed, status 1, a log line.
    TelnetCaller third(ConnectLoopback(server.Port));
    ASSERT_TRUE(third.WaitClosed(Wait)) << third.Screen().Text();
    EXPECT_EQ(third.Screen().Row(1).substr(0, 59), "All 2 nodes of this door are busy; please call again later.")
        << third.Screen().Text();
    EXPECT_EQ(third.Data().find(NamePrompt), std::string::npos);
    ASSERT_TRUE(server.WaitExitOf(3));
    EXPECT_EQ(server.Exits()[3], 1);
    EXPECT_EQ(Count(server.Log(), "Door server: all 2 nodes are busy; turned away the caller from 127.0.0.1 port "), 1u)
        << server.Log();

    // Rosa hangs up: node 1 is free again and the next caller gets it.
    rosa.HangUp();
    ASSERT_TRUE(server.WaitExitOf(1));
    EXPECT_EQ(server.Exits()[1], 0);
    TelnetCaller zed(ConnectLoopback(server.Port));
    SignIn(zed, "Zed");
    listing = server.Listing();
    EXPECT_NE(listing.find("   1  ZED "), std::string::npos) << listing;
    EXPECT_NE(listing.find("   2  ADA  LOVELACE "), std::string::npos) << listing;

    // Ada plays to the end: the session closes in order, nothing to write back.
    ada.Type("\r");
    ASSERT_TRUE(ada.WaitText(" Command: V,P,C,Q:  ", Wait)) << ada.Screen().Text();
    ada.Type("Q\r");
    ASSERT_TRUE(ada.WaitText("Hit ENTER to continue", Wait)) << ada.Screen().Text();
    ada.Type("\r");
    ASSERT_TRUE(ada.WaitClosed(Wait)) << ada.Screen().Text();
    zed.HangUp();
    ASSERT_TRUE(server.Inetd.WaitSysopText("all ended", Wait)) << server.Inetd.SysopScreen().Text();
    EXPECT_EQ(server.Exits(), (std::map<int, int>{{1, 0}, {2, 0}, {3, 1}, {4, 0}}));
    EXPECT_EQ(server.Log().find("Door server: no node"), std::string::npos) << server.Log();
}

TEST(DoorServer, RefusesSettingsItCannotUse) {
    const DoorDir dir = MakeDoorDir("Nobody", {{{"THE CAT", "Pets"}}});
    struct Case {
        std::vector<std::string> keywords;
        const char* line;
    };
    const Case cases[] = {
        {{"NODES=0"}, "NODES=0: not a number of nodes from 1 to 999"},
        {{"NODES=1000"}, "NODES=1000: not a number of nodes from 1 to 999"},
        {{"NODES=2x"}, "NODES=2x: not a number of nodes from 1 to 999"},
        {{"NODES=2", "MINUTES=0"}, "MINUTES=0: not a number of minutes from 1 to 1440"},
        {{"MINUTES=30"}, "MINUTES= is for a door server: add NODES=<number of nodes>"},
        {{"RLOGIN=/etc/peers"}, "RLOGIN= is for a door server: add NODES=<number of nodes>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DoorProcessOptions options;
        options.Args = {dir.ConfigPath()};
        options.Args.insert(options.Args.end(), c.keywords.begin(), c.keywords.end());
        options.CallerOnPort = false;
        options.WorkDir = dir.Path;
        DoorProcess door(options);
        EXPECT_EQ(door.WaitExit(Wait), 1);
        door.Pump(50);
        EXPECT_TRUE(door.SysopScreen().Contains(c.line)) << door.SysopScreen().Text();
    }
}

// Two BBSes send a caller of the same name at once: each gets a node, the
// door answers the handshake with one NUL and takes keys typed before it,
// lfall-watch lists each with its BBS, and the high scores keep them apart.
TEST(DoorServer, CallersOfOneNameFromTwoBbsesPlayApart) {
    const std::string peers = PeersFile(TwoBbses);
    DoorServerRun server(2, {"NODES=3", "RLOGIN=" + peers});
    ASSERT_NE(server.Port, 0) << server.Inetd.SysopScreen().Text();

    // Synchronet's gateway does not wait for the answer: the Enter for the
    // title comes with the handshake.
    RloginCaller lantern(server.Port, Handshake("Kettle-Orchard-Nine", "Rosa Delgado") + "\r");
    ASSERT_TRUE(lantern.WaitText(" Command: V,P,C,Q:  ")) << lantern.Screen().Text();
    EXPECT_EQ(lantern.Received()[0], '\0') << "the answer comes first";
    EXPECT_EQ(lantern.Received().find('\0', 1), std::string::npos) << "and only once";
    EXPECT_EQ(lantern.Received().find('\xFF'), std::string::npos) << "no telnet on an rlogin connection";

    RloginCaller owl(server.Port, Handshake("quiet fox stair", "Rosa Delgado", "xterm/9600") + WindowSize);
    ASSERT_TRUE(owl.WaitText("Hit ENTER to Continue")) << owl.Screen().Text();
    owl.Send("\r");
    ASSERT_TRUE(owl.WaitText(" Command: V,P,C,Q:  ")) << owl.Screen().Text();

    const std::string listing = server.Listing();
    EXPECT_NE(listing.find("NODE  CALLER                   BBS      TOPIC"), std::string::npos) << listing;
    EXPECT_NE(listing.find("   1  Rosa Delgado             lantern  Topic Name 1         60"), std::string::npos) << listing;
    EXPECT_NE(listing.find("   2  Rosa Delgado             owlnest  Topic Name 1         60"), std::string::npos) << listing;

    // Each solves the puzzle (a window-size message in the middle of the
    // keys reaches nobody), quits, and sees both in the high scores.
    for (RloginCaller* caller : {&lantern, &owl}) {
        caller->Send("P\r");
        ASSERT_TRUE(caller->WaitText("Enter Solution to Puzzle")) << caller->Screen().Text();
        caller->Send("THE " + WindowSize + "CAT\r");
        ASSERT_TRUE(caller->WaitText("Hit Enter to continue: ")) << caller->Screen().Text();
    }
    for (RloginCaller* caller : {&lantern, &owl}) {
        caller->Send("\r");
        ASSERT_TRUE(caller->WaitText(" Command: V,P,C,Q:  ")) << caller->Screen().Text();
        caller->Send("Q\r");
        ASSERT_TRUE(caller->WaitText("Hit ENTER to continue")) << caller->Screen().Text();
    }
    EXPECT_TRUE(owl.Screen().Contains("Rosa Delgado@lantern")) << owl.Screen().Text();
    EXPECT_TRUE(owl.Screen().Contains("Rosa Delgado@owlnest")) << owl.Screen().Text();
    for (RloginCaller* caller : {&lantern, &owl}) {
        caller->Send("\r");
        EXPECT_TRUE(caller->WaitClosed()) << caller->Screen().Text();
    }
    ASSERT_TRUE(server.Inetd.WaitSysopText("all ended", Wait)) << server.Inetd.SysopScreen().Text();
    EXPECT_EQ(server.Exits(), (std::map<int, int>{{1, 0}, {2, 0}}));
    const std::string scores = ReadFile(server.Dir.Path + "/LFALL.SCR");
    EXPECT_NE(scores.find("Rosa Delgado@lantern     "), std::string::npos);
    EXPECT_NE(scores.find("Rosa Delgado@owlnest     "), std::string::npos);
    // The passwords are nowhere but in the peers file.
    for (const std::string& file : {server.Log(), scores, server.Inetd.SysopBytes()}) {
        EXPECT_EQ(file.find("Kettle"), std::string::npos);
        EXPECT_EQ(file.find("quiet fox"), std::string::npos);
    }
}

// Every handshake the door refuses: one line to the caller, the connection
// closed, status 1, a log line with the peer and the reason, and never the
// password. The clock runs ten times fast, so the slow peer's ten seconds
// pass in one.
TEST(DoorServer, RefusesEveryBadHandshakeInOneLine) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* line;
        const char* logged;
    };
    const Case cases[] = {
        {"a password no BBS has", Handshake("Kettle-Orchard-Ten", "Rosa Delgado"),
         "Refused: this door server does not know your BBS.", "its password matches no BBS of the peers file"},
        {"a telnet client", "\xFF\xFD\x01\xFF\xFB\x1F"s, "Refused: this is an rlogin door server.",
         "the handshake does not start with a NUL"},
        {"a name too long", "\0Kettle-Orchard-Nine\0"s + std::string(300, 'R'), "Refused: this is an rlogin door server.",
         "the name field is longer than 255 bytes"},
        {"no name", Handshake("Kettle-Orchard-Nine", ""), "Refused: this is an rlogin door server.",
         "the name field is empty"},
        {"a name of control bytes", Handshake("Kettle-Orchard-Nine", "\x1b\x07"),
         "Refused: no caller's name came with the call.", "(BBS lantern): no caller's name in the handshake"},
        {"half a handshake, then nothing", "\0Kettle-Orch"s, "Refused: no rlogin handshake came in time.",
         "the rlogin handshake did not come within 10 seconds"},
    };
    const std::string peers = PeersFile(TwoBbses);
    DoorServerRun server(static_cast<int>(std::size(cases)), {"NODES=3", "RLOGIN=" + peers}, "+0 x10");
    ASSERT_NE(server.Port, 0) << server.Inetd.SysopScreen().Text();
    int connection = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RloginCaller caller(server.Port, c.bytes);
        ASSERT_TRUE(caller.WaitClosed()) << caller.Screen().Text();
        EXPECT_EQ(caller.Received(), std::string(c.line) + "\r\n");
        ++connection;
        ASSERT_TRUE(server.WaitExitOf(connection));
        EXPECT_EQ(server.Exits()[connection], 1);
        const std::string log = server.Log();
        EXPECT_NE(log.find("Door server: refused the caller from 127.0.0.1 port "), std::string::npos) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    EXPECT_EQ(server.Log().find("Kettle"), std::string::npos) << server.Log();
}

// What the door needs to serve and does not have: a peers file only its
// owner may read, a run directory of its own for the node locks. The caller
// is told the door cannot take callers, the sysop why.
TEST(DoorServer, TellsTheCallerWhenItCannotServe) {
    struct Case {
        const char* what;
        mode_t peersMode;
        bool runDirOpenToOthers;
        std::string logged;  // "<peers>" and "<run>" stand for the paths
    };
    const Case cases[] = {
        {"a peers file others can read", 0644, false,
         "Door server: Peers file ( <peers> ) may be read or written by others than its owner (mode 0644); "
         "it holds the BBSes' passwords: chmod 600 it; turned away the caller from 127.0.0.1 port "},
        {"a run directory open to others", 0600, true,
         "Door server: no node for the caller from 127.0.0.1 port "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string peers = PeersFile(TwoBbses, c.peersMode);
        DoorServerRun server(1, {"NODES=3", "RLOGIN=" + peers});
        ASSERT_NE(server.Port, 0) << server.Inetd.SysopScreen().Text();
        if (c.runDirOpenToOthers) {
            ASSERT_EQ(::mkdir(server.RunDir.c_str(), 0700), 0);
            ::chmod(server.RunDir.c_str(), 0755);
        }
        RloginCaller caller(server.Port, Handshake("Kettle-Orchard-Nine", "Rosa Delgado"));
        ASSERT_TRUE(caller.WaitClosed()) << caller.Screen().Text();
        EXPECT_NE(caller.Received().find("This door cannot take callers now; the sysop has been told.\r\n"),
                  std::string::npos)
            << caller.Received();
        ASSERT_TRUE(server.WaitExitOf(1));
        EXPECT_EQ(server.Exits()[1], 1);
        std::string logged = c.logged;
        if (logged.find("<peers>") != std::string::npos) logged.replace(logged.find("<peers>"), 7, peers);
        EXPECT_NE(server.Log().find(logged), std::string::npos) << server.Log();
        if (c.runDirOpenToOthers) {
            EXPECT_NE(server.Log().find(server.RunDir + ": open to other users"), std::string::npos) << server.Log();
        }
    }
}

// Under load: 200 BBS callers at once on a door server of 150 nodes get 150
// sessions, each on a node of its own, and 50 clear refusals.
TEST(DoorServer, TwoHundredCallersAtOnceOnOneHundredFiftyNodes) {
    constexpr int Callers = 200, Nodes = 150;
    const std::string peers = PeersFile(TwoBbses);
    DoorServerRun server(Callers, {"NODES=" + std::to_string(Nodes), "RLOGIN=" + peers});
    ASSERT_NE(server.Port, 0) << server.Inetd.SysopScreen().Text();
    std::vector<UniqueFd> sockets;
    std::vector<std::string> received(Callers);
    for (int n = 0; n < Callers; ++n) {
        sockets.push_back(ConnectLoopback(server.Port));
        char name[32];
        std::snprintf(name, sizeof name, "Caller %03d", n);
        const std::string handshake = Handshake(n % 2 ? "Kettle-Orchard-Nine" : "quiet fox stair", name);
        ASSERT_EQ(::send(sockets.back().Get(), handshake.data(), handshake.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(handshake.size()));
    }
    const std::string title = "Hit ENTER to Continue";
    // The handshake was good: its answer, then the one line.
    const std::string busy = "\0All 150 nodes of this door are busy; please call again later.\r\n"s;
    int sessions = 0, refused = 0;
    std::vector<bool> decided(Callers, false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (sessions + refused < Callers && std::chrono::steady_clock::now() < until) {
        std::vector<pollfd> ready;
        std::vector<int> which;
        for (int n = 0; n < Callers; ++n) {
            if (decided[n]) continue;
            ready.push_back({sockets[n].Get(), POLLIN, 0});
            which.push_back(n);
        }
        if (::poll(ready.data(), ready.size(), 200) <= 0) continue;
        for (std::size_t i = 0; i < ready.size(); ++i) {
            if (!(ready[i].revents & (POLLIN | POLLHUP))) continue;
            const int n = which[i];
            char bytes[8192];
            const ssize_t got = ::recv(sockets[n].Get(), bytes, sizeof bytes, 0);
            if (got > 0) received[n].append(bytes, static_cast<std::size_t>(got));
            if (received[n].find(title) != std::string::npos) {
                decided[n] = true;
                ++sessions;
            } else if (got <= 0) {
                decided[n] = true;
                EXPECT_EQ(received[n], busy) << "caller " << n;
                ++refused;
            }
        }
    }
    EXPECT_EQ(sessions, Nodes);
    EXPECT_EQ(refused, Callers - Nodes);

    // No node handed out twice: the 150 sessions hold nodes 1 to 150.
    const std::string listing = server.Listing();
    std::set<int> nodes;
    std::set<std::string> names;
    int rows = 0;
    for (std::size_t at = listing.find("Caller "); at != std::string::npos; at = listing.find("Caller ", at + 1)) {
        const std::size_t line = listing.rfind('\n', at) + 1;
        nodes.insert(std::atoi(listing.c_str() + line));
        names.insert(listing.substr(at, 10));
        ++rows;
    }
    EXPECT_EQ(rows, Nodes) << listing;
    EXPECT_EQ(nodes.size(), static_cast<std::size_t>(Nodes));
    EXPECT_EQ(*nodes.begin(), 1);
    EXPECT_EQ(*nodes.rbegin(), Nodes);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(Nodes));

    sockets.clear();  // every caller hangs up
    ASSERT_TRUE(server.Inetd.WaitSysopText("all ended", 60000)) << server.Inetd.SysopScreen().Text();
    int ended = 0, failed = 0;
    for (const auto& [connection, status] : server.Exits()) (status == 0 ? ended : failed) += 1;
    EXPECT_EQ(ended, Nodes);
    EXPECT_EQ(failed, Callers - Nodes);
    EXPECT_EQ(Count(server.Log(), "Door server: all 150 nodes are busy; turned away the caller from 127.0.0.1 port "),
              static_cast<std::size_t>(Callers - Nodes));
}

}  // namespace
