// The door as a door server: a stand-in for inetd (driver_inetd) starts one
// lfall per connection on the accepted socket, as systemd's Accept=yes and
// inetd do, and callers come over loopback: nodes taken and freed, a busy
// server, the name prompt of a telnet door server, what lfall-watch lists,
// and the start-ups refused for bad settings.
#include <gtest/gtest.h>

#include <map>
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

    DoorServerRun(int connections, const std::vector<std::string>& keywords)
        : Dir(MakeDoorDir("Nobody", {{{"THE CAT", "Pets"}}})),
          RunDir(MakeTempDir() + "/run"),
          LogPath(MakeTempDir() + "/lfall.log"),
          Inetd(Options(connections, keywords)) {
        if (!Inetd.WaitSysopText("listening on 127.0.0.1:", Wait)) return;
        const std::string text = Inetd.SysopScreen().Text();
        Port = std::atoi(text.c_str() + text.find("127.0.0.1:") + 10);
    }

    DoorProcessOptions Options(int connections, const std::vector<std::string>& keywords) const {
        DoorProcessOptions options;
        options.Program = DRIVER_inetd;
        options.Args = {std::to_string(connections), LFALL_BINARY, Dir.ConfigPath(), "WATCH=" + RunDir};
        options.Args.insert(options.Args.end(), keywords.begin(), keywords.end());
        options.CallerOnPort = false;
        options.WorkDir = Dir.Path;
        options.Env = {"LFALL_LOG_FILE=" + LogPath};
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

    // What `lfall-watch -d <run dir>` prints, one line a session.
    std::string Listing() const {
        DoorProcessOptions options;
        options.Program = LFALL_WATCH_BINARY;
        options.Args = {"-d", RunDir};
        options.CallerOnPort = false;
        DoorProcess watch(options);
        EXPECT_EQ(watch.WaitExit(Wait), 0);
        watch.Pump(50);
        return watch.SysopScreen().Text();
    }

    std::string Log() const { return ReadFile(LogPath); }
};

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

}  // namespace
