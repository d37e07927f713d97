// Telnet callers on a raw TCP connection (TELNET): a scripted client that
// negotiates and plays, and the real `telnet` program on a pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <libtelnet.h>

#include <string>

#include "harness/game_fixture.h"
#include "harness/telnet_caller.h"

namespace {

constexpr int Wait = 15000;
constexpr char Iac = '\xFF';

// lfall with TELNET on the connection the listener accepts.
DoorProcessOptions TelnetDoorOptions(const DoorDir& dir, UniqueFd connection) {
    DoorProcessOptions options = GameSessionOptions(dir);
    options.Args.push_back("TELNET");
    options.CallerSocket = connection.Release();
    return options;
}

TEST(TelnetSession, AScriptedClientNegotiatesAndPlays) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    LoopbackListener listener;
    TelnetCaller caller(ConnectLoopback(listener.Port()));
    UniqueFd connection = listener.Accept();
    ASSERT_TRUE(connection.Valid());
    DoorProcess door(TelnetDoorOptions(dir, std::move(connection)));

    // The offer, and the client's own requests answered: terminal type and
    // window size refused, go-ahead suppression granted. The answers go out
    // once the door reads the requests, which may be after the title.
    ASSERT_TRUE(caller.WaitText("Hit ENTER to Continue", Wait)) << caller.Screen().Text();
    EXPECT_TRUE(caller.WaitFor([&caller] {
        return caller.Wire().find(std::string{Iac, '\xFE', TELNET_TELOPT_TTYPE}) != std::string::npos &&
               caller.Wire().find(std::string{Iac, '\xFE', TELNET_TELOPT_NAWS}) != std::string::npos;
    }, Wait)) << caller.Screen().Text();
    EXPECT_EQ(caller.DoorWill().substr(0, 3), std::string({TELNET_TELOPT_ECHO, TELNET_TELOPT_SGA, TELNET_TELOPT_BINARY}));
    EXPECT_NE(caller.DoorDo().find(static_cast<char>(TELNET_TELOPT_BINARY)), std::string::npos);
    EXPECT_NE(caller.Wire().find(std::string{Iac, '\xFE', TELNET_TELOPT_TTYPE}), std::string::npos);
    EXPECT_NE(caller.Wire().find(std::string{Iac, '\xFE', TELNET_TELOPT_NAWS}), std::string::npos);
    EXPECT_TRUE(caller.DoorEchoes());
    EXPECT_TRUE(caller.DoorBinary());
    EXPECT_TRUE(caller.ClientBinary());
    EXPECT_EQ(caller.Data().find(Iac), std::string::npos);

    // CR NUL at the title, CR LF at the menu with a subnegotiation and a
    // command in the middle of the answer.
    caller.ClearReceived();
    caller.SendRaw(std::string("\r\0", 2));
    ASSERT_TRUE(caller.WaitText(" Command: V,P,C,Q:  ", Wait)) << caller.Screen().Text();
    caller.ClearReceived();
    caller.SendRaw("P" + std::string{Iac, '\xFA', TELNET_TELOPT_NAWS, 0, 80, 0, 25, Iac, '\xF0'} +
                   std::string{Iac, '\xF1'} + "\r\n");
    ASSERT_TRUE(caller.WaitText("Here is the Puzzle!", Wait)) << caller.Screen().Text();
    ASSERT_TRUE(caller.WaitText("Command: ", Wait));
    EXPECT_EQ(caller.Screen().Row(8).substr(0, 11), "   ### ### ");

    // A letter, then a solution with an escaped 0xFF in it: it reaches the
    // door as one byte, and its echo comes back escaped.
    caller.ClearReceived();
    caller.SendRaw("H\r\n");
    ASSERT_TRUE(caller.WaitText("Good guess... you got a letter", Wait)) << caller.Screen().Text();
    ASSERT_TRUE(caller.WaitText("Command: ", Wait));
    EXPECT_EQ(caller.Screen().Row(8).substr(0, 11), "   #H# ### ");
    caller.ClearReceived();
    caller.Type("TH\xFF" "CAT");
    ASSERT_TRUE(caller.WaitText("TH\xFF" "CAT", Wait)) << caller.Data();
    EXPECT_NE(caller.Wire().find("TH\xFF\xFF" "CAT"), std::string::npos);
    caller.SendRaw("\r\n");
    ASSERT_TRUE(caller.WaitText("Oops Your guess was wrong", Wait)) << caller.Screen().Text();
    ASSERT_TRUE(caller.WaitText("Command: ", Wait));
    caller.ClearReceived();
    caller.SendRaw("*\r\n");
    ASSERT_TRUE(caller.WaitText("I'm afraid you didn't solve the puzzle", Wait)) << caller.Screen().Text();

    // Back to the menu and out: the door closes the connection.
    caller.SendRaw(std::string("\r\0", 2));
    ASSERT_TRUE(caller.WaitText(" Command: V,P,C,Q:  ", Wait)) << caller.Screen().Text();
    caller.SendRaw("Q\r\n");
    ASSERT_TRUE(caller.WaitText("Hit ENTER to continue", Wait)) << caller.Screen().Text();
    caller.SendRaw("\r\n");
    ASSERT_TRUE(caller.WaitText("Thank you for using this door", Wait)) << caller.Screen().Text();
    EXPECT_TRUE(caller.WaitClosed(Wait));
    EXPECT_EQ(door.WaitExit(Wait), 0);
}

TEST(TelnetSession, TheCallerClosingIsACarrierLoss) {
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    LoopbackListener listener;
    TelnetCaller caller(ConnectLoopback(listener.Port()));
    UniqueFd connection = listener.Accept();
    ASSERT_TRUE(connection.Valid());
    DoorProcess door(TelnetDoorOptions(dir, std::move(connection)));
    ASSERT_TRUE(caller.WaitText("Hit ENTER to Continue", Wait)) << caller.Screen().Text();
    // Well before the idle limit, the door ends on its own.
    caller.HangUp();
    EXPECT_NE(door.WaitExit(Wait), -1);
}

// The `telnet` program on a pseudo-terminal of its own, connected through a
// loopback listener to the door.
TEST(TelnetSession, TheTelnetProgramEndsInCharacterModeAndShowsEachKeyOnce) {
    struct stat info;
    if (stat("/usr/bin/telnet", &info) != 0) GTEST_SKIP() << "the telnet program is not installed";
    DoorDir dir = MakeDoorDir("Ada Lovelace", {{{"THE CAT", "Pets"}}});
    LoopbackListener listener;
    DoorProcessOptions client;
    client.Program = "/usr/bin/telnet";
    client.Args = {"127.0.0.1", std::to_string(listener.Port())};
    client.CallerOnPort = false;
    DoorProcess telnet(client);
    UniqueFd connection = listener.Accept();
    ASSERT_TRUE(connection.Valid());
    DoorProcess door(TelnetDoorOptions(dir, std::move(connection)));
    VtScreen& screen = telnet.SysopScreen();

    ASSERT_TRUE(telnet.WaitSysopText("Hit ENTER to Continue", Wait)) << screen.Text();
    telnet.SendSysop("\r");
    ASSERT_TRUE(telnet.WaitSysopText(" Command: V,P,C,Q:  ", Wait)) << screen.Text();
    // One key without Enter: in line mode the program would hold it back
    // (and show it itself); in character mode it goes at once and the
    // door's echo is the only one.
    telnet.SendSysop("V");
    ASSERT_TRUE(telnet.WaitSysopText(" Command: V,P,C,Q:  V", Wait)) << screen.Text();
    telnet.Pump(300);
    int row = RowStartingWith(screen, " Command: V,P,C,Q:  V");
    ASSERT_GT(row, 0) << screen.Text();
    EXPECT_EQ(screen.Row(row).substr(0, 24), " Command: V,P,C,Q:  V   ") << screen.Text();
    telnet.SendSysop("\r");
    ASSERT_TRUE(telnet.WaitSysopText("Hit ENTER to continue", Wait)) << screen.Text();
    telnet.SendSysop("\r");
    ASSERT_TRUE(telnet.WaitSysopText(" Command: V,P,C,Q:  ", Wait)) << screen.Text();
    telnet.SendSysop("Q\r");
    ASSERT_TRUE(telnet.WaitSysopText("Hit ENTER to continue", Wait)) << screen.Text();
    telnet.SendSysop("\r");
    EXPECT_EQ(door.WaitExit(Wait), 0);
    EXPECT_TRUE(telnet.WaitSysopText("Connection closed by foreign host.", Wait)) << screen.Text();
}

}  // namespace
