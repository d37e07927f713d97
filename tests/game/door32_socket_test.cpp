// A DOOR32.SYS socket: a stand-in BBS (driver_door32_bbs) takes a caller on
// a loopback listener, writes DOOR32.SYS naming the connected socket and
// becomes lfall with the socket inherited. A scripted telnet client plays
// through the title and the menu; its closing ends the session in order;
// the drop file stays as the BBS wrote it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <libtelnet.h>

#include <chrono>

#include <string>

#include "harness/game_fixture.h"
#include "harness/telnet_caller.h"

namespace {

constexpr int Wait = 15000;

struct Door32Node {
    DoorDir Dir;
    DoorProcess Bbs;
    int Port = 0;

    // `extra` after the configuration and DROP=.
    Door32Node(const std::string& commType, std::vector<std::string> extra)
        : Dir(MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}})), Bbs(Options(Dir, commType, extra)) {
        Port = AnnouncedPort(Bbs, Wait);
    }

    static DoorProcessOptions Options(const DoorDir& dir, const std::string& commType,
                                      const std::vector<std::string>& extra) {
        DoorProcessOptions options = GameSessionOptions(dir);
        options.Program = DRIVER_door32_bbs;
        options.Args = {"0", dir.Path, commType, LFALL_BINARY, dir.ConfigPath(), "DROP=" + dir.Path + "/door32.sys"};
        options.Args.insert(options.Args.end(), extra.begin(), extra.end());
        options.CallerOnPort = false;
        return options;
    }
    std::string DropFile() const { return ReadFile(Dir.Path + "/door32.sys"); }
};

TEST(Door32Socket, ATelnetCallerPlaysAndHangingUpEndsTheSessionInOrder) {
    Door32Node node("2", {});
    ASSERT_NE(node.Port, 0) << node.Bbs.SysopScreen().Text();
    TelnetCaller caller(ConnectLoopback(node.Port));
    ASSERT_TRUE(caller.WaitText("Hit ENTER to Continue", Wait)) << caller.Screen().Text();
    const std::string written = node.DropFile();
    // The BBS negotiated the connection: the door offers nothing again (no
    // echo, no binary; go-ahead suppression only because the client asked),
    // but the telnet layer runs: the client's own offers were answered, and
    // no command reached the screen. The answers go out once the door reads
    // the offers, which may be after the title.
    EXPECT_TRUE(caller.WaitFor([&caller] {
        return !caller.DoorWill().empty() && caller.Wire().find(std::string{'\xFF', '\xFE'}) != std::string::npos;
    }, Wait)) << caller.Screen().Text();
    EXPECT_EQ(caller.DoorWill(), std::string(1, TELNET_TELOPT_SGA));
    EXPECT_EQ(caller.Data().find('\xFF'), std::string::npos);
    EXPECT_NE(caller.Wire().find(std::string{'\xFF', '\xFE'}), std::string::npos) << "a refusal (DONT)";
    // The sysop's status line names the caller of the drop file.
    ASSERT_TRUE(node.Bbs.WaitSysopText("Rosa Delgado", Wait)) << node.Bbs.SysopScreen().Text();

    caller.Type("\r");
    ASSERT_TRUE(caller.WaitText(" Command: V,P,C,Q:  ", Wait)) << caller.Screen().Text();
    caller.ClearReceived();
    caller.Type("V\r");
    ASSERT_TRUE(caller.WaitText("Hit ENTER to continue", Wait)) << caller.Screen().Text();
    caller.Type("\r");
    ASSERT_TRUE(caller.WaitText(" Command: V,P,C,Q:  ", Wait)) << caller.Screen().Text();

    // The caller goes: a carrier loss, closed in order, the file untouched.
    caller.HangUp();
    EXPECT_EQ(node.Bbs.WaitExit(Wait), 0) << node.Bbs.SysopScreen().Text();
    EXPECT_TRUE(node.Bbs.SysopScreen().Contains("Carrier Dropped...")) << node.Bbs.SysopScreen().Text();
    EXPECT_EQ(node.DropFile(), written);
}

// ALIAS: the caller plays under the handle of line 7 (as the board's
// DOOR.SYS would name the caller), on the sysop's status line and in the
// high scores; without it, the real name of line 6.
TEST(Door32Socket, AliasNamesTheCallerByTheBoardsHandle) {
    for (bool alias : {true, false}) {
        SCOPED_TRACE(alias ? "ALIAS" : "no keyword");
        Door32Node node("2", alias ? std::vector<std::string>{"ALIAS"} : std::vector<std::string>{});
        ASSERT_NE(node.Port, 0) << node.Bbs.SysopScreen().Text();
        TelnetCaller caller(ConnectLoopback(node.Port));
        ASSERT_TRUE(caller.WaitText("Hit ENTER to Continue", Wait)) << caller.Screen().Text();
        const std::string name = alias ? "Marigold" : "Rosa Delgado";
        ASSERT_TRUE(node.Bbs.WaitSysopText("(38400) " + name, Wait)) << node.Bbs.SysopScreen().Row(24);
        caller.Type("\r");
        ASSERT_TRUE(caller.WaitText(" Command: V,P,C,Q:  ", Wait)) << caller.Screen().Text();
        caller.Type("P\r");
        ASSERT_TRUE(caller.WaitText("Command: ", Wait)) << caller.Screen().Text();
        caller.Type("the cat\r");
        ASSERT_TRUE(caller.WaitText("Hit Enter to continue: ", Wait)) << caller.Screen().Text();
        caller.Type("\r");
        ASSERT_TRUE(caller.WaitText(" Command: V,P,C,Q:  ", Wait)) << caller.Screen().Text();
        caller.Type("Q\r");
        ASSERT_TRUE(caller.WaitText("Hit ENTER to continue", Wait)) << caller.Screen().Text();
        EXPECT_EQ(ReadFile(node.Dir.Path + "/LFALL.SCR").substr(1, 25), name + std::string(25 - name.size(), ' '));
        EXPECT_FALSE(caller.Screen().Contains(alias ? "Rosa Delgado" : "Marigold")) << caller.Screen().Text();
        caller.Type("\r");
        EXPECT_EQ(node.Bbs.WaitExit(Wait), 0) << node.Bbs.SysopScreen().Text();
    }
}

// RAW: the BBS handles telnet itself and passes plain bytes; a 0xFF from
// the caller is a byte like any other and nothing is negotiated.
TEST(Door32Socket, ARawSocketCarriesPlainBytes) {
    Door32Node node("2", {"RAW"});
    ASSERT_NE(node.Port, 0) << node.Bbs.SysopScreen().Text();
    UniqueFd socket = ConnectLoopback(node.Port);
    std::string received;
    auto readUntil = [&](const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Wait);
        while (received.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd ready{socket.Get(), POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0) continue;
            char bytes[4096];
            ssize_t got = recv(socket.Get(), bytes, sizeof bytes, 0);
            if (got <= 0) break;
            received.append(bytes, static_cast<size_t>(got));
        }
        return received.find(text) != std::string::npos;
    };
    ASSERT_TRUE(readUntil("Hit ENTER to Continue")) << received;
    EXPECT_EQ(received.find('\xFF'), std::string::npos) << "no telnet command";
    ASSERT_EQ(send(socket.Get(), "\r", 1, MSG_NOSIGNAL), 1);
    ASSERT_TRUE(readUntil(" Command: V,P,C,Q:  ")) << received;
    socket.Reset();
    EXPECT_EQ(node.Bbs.WaitExit(Wait), 0) << node.Bbs.SysopScreen().Text();
}

// Comm type 1 with the terminal the stand-in runs on as the handle: the
// door takes that tty as the caller's line and, since it is also its own
// terminal, runs headless instead of drawing the sysop's screen over the
// caller's.
TEST(Door32Socket, ASerialHandleOnTheDoorsOwnTerminalIsTheCallersLine) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    DoorProcessOptions options = Door32Node::Options(dir, "1", {});
    options.Args[0] = "-";
    DoorProcess bbs(options);
    ASSERT_TRUE(bbs.WaitSysopText("Hit ENTER to Continue", Wait)) << bbs.SysopScreen().Text();
    // The caller's screen, not the sysop's: no status line on it.
    bbs.Pump(300);
    EXPECT_FALSE(bbs.SysopScreen().Contains("Timeleft")) << bbs.SysopScreen().Text();
    EXPECT_FALSE(bbs.SysopScreen().Contains("Gatewright")) << bbs.SysopScreen().Text();
    bbs.SendSysop("\r");
    ASSERT_TRUE(bbs.WaitSysopText(" Command: V,P,C,Q:  ", Wait)) << bbs.SysopScreen().Text();
    bbs.SendSysop("Q\r");
    ASSERT_TRUE(bbs.WaitSysopText("Hit ENTER to continue", Wait)) << bbs.SysopScreen().Text();
    bbs.SendSysop("\r");
    EXPECT_EQ(bbs.WaitExit(Wait), 0) << bbs.SysopScreen().Text();
}

}  // namespace
