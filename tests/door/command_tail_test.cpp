#include <gtest/gtest.h>

#include <string>

#include "door/command_tail.h"
#include "door/dooropen.h"

namespace {

struct TailCase {
    const char* tail;
    const char* configName;
    const char* kind;
    const char* irq;
    const char* address;
    const char* portPath;
    bool stdio;
    bool ps2;
    bool network;
    const char* rest;
};

// clang-format off
const TailCase kTails[] = {
    // tail                                   name           kind       irq       addr           port              stdio  ps2    net    rest
    {"",                                      "",            "",        "",       "",            "",               false, false, false, ""},
    {"   ",                                   "",            "",        "",       "",            "",               false, false, false, ""},
    {"door.cfg",                              "door.cfg",    "",        "",       "",            "",               false, false, false, ""},
    {"  Door.Cfg",                            "Door.Cfg",    "",        "",       "",            "",               false, false, false, ""},
    {"LOCAL",                                 "LOCAL",       "",        "",       "",            "",               false, false, false, ""},
    {"door.cfg local",                        "door.cfg",    "LOCAL",   "",       "",            "",               false, false, false, ""},
    // PCB122 is applied after LOCAL, so it wins.
    {"door.cfg local pcb122",                 "door.cfg",    "PCB122",  "",       "",            "",               false, false, false, " "},
    {"door.cfg WILDCAT LOCAL",                "door.cfg",    "WILDCAT", "",       "",            "",               false, false, false, " "},
    {"door.cfg PCB121",                       "door.cfg",    "PCB121",  "",       "",            "",               false, false, false, ""},
    {"door.cfg rbbs doorsys",                 "door.cfg",    "RBBS",    "",       "",            "",               false, false, false, " "},
    // Both override tokens in either order, whole, cut with their blank.
    {"d.cfg IRQ=5 ADDR=&H2F8 LOCAL",          "d.cfg",       "LOCAL",   "IRQ=5",  "ADDR=&H2F8",  "",               false, false, false, ""},
    {"d.cfg addr=&h3e8 local irq=11",         "d.cfg",       "LOCAL",   "IRQ=11", "ADDR=&H3E8",  "",               false, false, false, " "},
    {"d.cfg ps2 NETWORK doorsys",             "d.cfg",       "DOORSYS", "",       "",            "",               false, true,  true,  "  "},
    // The device path keeps its case and is cut before any keyword search,
    // so letters of the path are never taken for keywords.
    {"d.cfg PORT=/tmp/Local/pts3 rbbs",       "d.cfg",       "RBBS",    "",       "",            "/tmp/Local/pts3",false, false, false, ""},
    {"d.cfg doorsys port=/dev/ttyUSB0",       "d.cfg",       "DOORSYS", "",       "",            "/dev/ttyUSB0",   false, false, false, " "},
    {"d.cfg STDIO dorinfo",                   "d.cfg",       "",        "",       "",            "",               true,  false, false, " DORINFO"},
    // Ended at the first carriage return.
    {"d.cfg wildcat\r local",                 "d.cfg",       "WILDCAT", "",       "",            "",               false, false, false, ""},
    {"d.cfg SOMETHING local",                 "d.cfg",       "LOCAL",   "",       "",            "",               false, false, false, "SOMETHING "},
};
// clang-format on

}  // namespace

TEST(CommandTail, Grammar) {
    for (const TailCase& c : kTails) {
        SCOPED_TRACE(std::string("tail: ") + c.tail);
        const CommandTailParts parts = ParseCommandTail(c.tail);
        EXPECT_EQ(parts.ConfigName, c.configName);
        EXPECT_EQ(parts.Kind, c.kind);
        EXPECT_EQ(parts.IrqToken, c.irq);
        EXPECT_EQ(parts.AddressToken, c.address);
        EXPECT_EQ(parts.PortPath, c.portPath);
        EXPECT_EQ(parts.Stdio, c.stdio);
        EXPECT_EQ(parts.Ps2, c.ps2);
        EXPECT_EQ(parts.Network, c.network);
        EXPECT_EQ(parts.Rest, c.rest);
    }
}

// DROP= names the node's drop file and WATCH= the directory the session
// publishes itself in: their values keep their case and are cut before the
// keyword search, as PORT= is, so /usr/local/... is not LOCAL; a path
// holding another's key keeps it.
TEST(CommandTail, PathTokens) {
    struct Case {
        const char* tail;
        const char* dropPath;
        const char* portPath;
        const char* kind;
        const char* rest;
        const char* watchDir = "";
    };
    // clang-format off
    const Case cases[] = {
        {"d.cfg DROP=/usr/local/bbs/Node1/door.sys",      "/usr/local/bbs/Node1/door.sys", "",          "",       ""},
        {"d.cfg drop=/bbs/Local/DOOR.SYS doorsys STDIO",  "/bbs/Local/DOOR.SYS",           "",          "DOORSYS"," "},
        {"d.cfg DROP=/bbs/port=2/d.sys PORT=/dev/pts/4",  "/bbs/port=2/d.sys",             "/dev/pts/4","",       ""},
        {"d.cfg PORT=/tmp/drop=x DROP=/bbs/door32.sys",   "/bbs/door32.sys",               "/tmp/drop=x","",      ""},
        {"d.cfg WATCH=/srv/Local/Run rbbs",               "",                              "",          "RBBS",   "",  "/srv/Local/Run"},
        {"d.cfg port=/dev/pts/4 watch=/tmp/w STDIO",      "",                              "/dev/pts/4","",       "",  "/tmp/w"},
        {"d.cfg WATCH=/srv/port=1 PORT=/dev/pts/4",       "",                              "/dev/pts/4","",       "",  "/srv/port=1"},
        {"d.cfg PORT=/tmp/watch=x WATCH=/run/w",          "",                              "/tmp/watch=x","",     "",  "/run/w"},
        {"d.cfg DROP=/b/watch=2/d.sys WATCH=/run/w",      "/b/watch=2/d.sys",              "",          "",       "",  "/run/w"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tail: ") + c.tail);
        const CommandTailParts parts = ParseCommandTail(c.tail);
        EXPECT_EQ(parts.ConfigName, "d.cfg");
        EXPECT_EQ(parts.DropPath, c.dropPath);
        EXPECT_EQ(parts.WatchDir, c.watchDir);
        EXPECT_EQ(parts.PortPath, c.portPath);
        EXPECT_EQ(parts.Kind, c.kind);
        EXPECT_EQ(parts.Rest, c.rest);
    }
}

TEST(CommandTail, TelnetAndUtf8Keywords) {
    // `left`: the words of the tail no keyword took.
    struct Case {
        const char* tail;
        bool stdio, telnet;
        Utf8Keyword utf8;
        const char* portPath;
        const char* left;
    };
    const Case cases[] = {
        {"d.cfg STDIO TELNET", true, true, Utf8Keyword::None, "", ""},
        {"d.cfg telnet stdio utf8 dorinfo", true, true, Utf8Keyword::On, "", "DORINFO"},
        {"d.cfg Utf8=Auto STDIO", true, false, Utf8Keyword::Auto, "", ""},
        {"d.cfg UTF8 UTF8=AUTO", false, false, Utf8Keyword::Auto, "", ""},
        {"d.cfg PORT=/tmp/telnet/utf8 rbbs", false, false, Utf8Keyword::None, "/tmp/telnet/utf8", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tail: ") + c.tail);
        const CommandTailParts parts = ParseCommandTail(c.tail);
        EXPECT_EQ(parts.Stdio, c.stdio);
        EXPECT_EQ(parts.Telnet, c.telnet);
        EXPECT_EQ(parts.Utf8, c.utf8);
        EXPECT_EQ(parts.PortPath, c.portPath);
        std::string left = parts.Rest;
        std::erase(left, ' ');
        EXPECT_EQ(left, c.left);
    }
}

TEST(CommandTail, ArgumentsJoinedBySingleBlanks) {
    char program[] = "lfall", a[] = "Door.cfg", b[] = "local", c[] = "PORT=/dev/pts/7";
    char* argv[] = {program, a, b, c, nullptr};
    EXPECT_EQ(CommandTail(4, argv), "Door.cfg local PORT=/dev/pts/7");
    EXPECT_EQ(CommandTail(1, argv), "");
}

// A door server's keywords: RLOGIN= names a file (case kept, cut before the
// keyword search, so /srv/Local/raw is neither LOCAL nor RAW), NODES= and
// MINUTES= carry numbers.
TEST(CommandTail, DoorServerKeywords) {
    struct Case {
        const char* tail;
        const char* nodes;
        const char* minutes;
        const char* peers;
        const char* kind;
        bool raw;
    };
    const Case cases[] = {
        {"d.cfg NODES=4", "4", "", "", "", false},
        {"d.cfg nodes=150 minutes=30 RLOGIN=/srv/Local/raw/Peers", "150", "30", "/srv/Local/raw/Peers", "", false},
        {"d.cfg rlogin=/etc/lfall/peers NODES=2 WATCH=/run/lfall", "2", "", "/etc/lfall/peers", "", false},
        {"d.cfg MINUTES=x NODES= raw", "", "x", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tail: ") + c.tail);
        const CommandTailParts parts = ParseCommandTail(c.tail);
        EXPECT_EQ(parts.NodesText, c.nodes);
        EXPECT_EQ(parts.MinutesText, c.minutes);
        EXPECT_EQ(parts.PeersPath, c.peers);
        EXPECT_EQ(parts.Kind, c.kind);
        EXPECT_EQ(parts.Raw, c.raw);
    }
}

// CONNECT= keeps its address as typed, and a host name's letters are never
// taken for keywords ("localhost" holds LOCAL).
TEST(CommandTail, ConnectAddressIsTakenWhole) {
    CommandTailParts parts = ParseCommandTail("door.cfg connect=LocalHost:4000 TELNET");
    EXPECT_EQ(parts.Connect, "LocalHost:4000");
    EXPECT_EQ(parts.Kind, "");
    EXPECT_TRUE(parts.Telnet);
    EXPECT_EQ(parts.Rest, "");
    parts = ParseCommandTail("door.cfg DROP=/bbs/node1/door32.sys CONNECT=[::1]:2323");
    EXPECT_EQ(parts.Connect, "[::1]:2323");
    EXPECT_EQ(parts.DropPath, "/bbs/node1/door32.sys");
}
