// The rlogin link as a BBS sees it: the handshakes it takes and refuses,
// the answer, and the caller's bytes with the window-size messages taken out.
#include <gtest/gtest.h>

#include <string>

#include "serial/rlogin_link.h"

namespace {

using namespace std::string_literals;

// Returns only what this one call gives out: `data` starts empty each time, so bytes the link
// keeps to itself are simply missing from it.
std::string FromPeer(RloginLink& link, const std::string& bytes) {
    std::string data;
    link.FromPeer(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), data);
    return data;
}

// The same bytes one at a time: a handshake split anywhere reads the same.
std::string FromPeerByteByByte(RloginLink& link, const std::string& bytes) {
    std::string data;
    // std::string(1, c) makes a one-byte string even of a NUL, which a C string would lose. With
    // empty `bytes` the link is not called at all.
    for (char c : bytes) data += FromPeer(link, std::string(1, c));
    return data;
}

std::string WindowSize(int rows, int columns) {
    // Twelve bytes: the cookie FF FF 's' 's', rows and columns with the high byte first, then four
    // NULs. 132 columns go out as 00 84. The s suffixes make the sum a string from its first term
    // and keep the NULs, which would end a C string.
    return "\xFF\xFFss"s + char(rows >> 8) + char(rows & 0xFF) + char(columns >> 8) + char(columns & 0xFF) +
           "\0\0\0\0"s;
}

struct HandshakeCase {
    const char* what;
    std::string bytes;
    RloginLink::State state;
    RloginFields fields;  // when Ready
    std::string data;     // the caller's bytes after the handshake
    std::string problem;  // a part of Problem() when Refused
};

TEST(RloginLink, TakesOrRefusesEachHandshake) {
    using S = RloginLink::State;
    // Exactly FieldMax characters, which must be taken; the refused cases add one "y" to stand
    // just past the limit.
    const std::string longField(RloginLink::FieldMax, 'x');
    // A handshake is a NUL, then password, name and terminal, each ended by a NUL; what follows is
    // the caller's. Literals with NULs need the s suffix to keep their length, and no digit may
    // come right after \0, where it would join the octal escape.
    const HandshakeCase cases[] = {
        {"Synchronet's gateway", "\0secret\0Rosa Delgado\0ansi-bbs/38400\0"s, S::Ready,
         {"secret", "Rosa Delgado", "ansi-bbs/38400"}, "", ""},
        {"keys typed before the answer", "\0secret\0Rosa\0xtrn=LFALL\0P\r"s, S::Ready,
         {"secret", "Rosa", "xtrn=LFALL"}, "P\r", ""},
        {"empty password and terminal", "\0\0Rosa\0\0"s, S::Ready, {"", "Rosa", ""}, "", ""},
        {"a field of the longest length", "\0"s + longField + "\0Rosa\0\0"s, S::Ready, {longField, "Rosa", ""}, "", ""},
        {"not all there yet", "\0secret\0Rosa"s, S::Handshake, {}, "", ""},
        {"nothing yet", "", S::Handshake, {}, "", ""},
        {"no NUL first (a telnet client)", "\xFF\xFB\x01"s, S::Refused, {}, "", "start with a NUL"},
        {"no NUL first (text)", "secret\0Rosa\0t\0"s, S::Refused, {}, "", "start with a NUL"},
        {"no name", "\0secret\0\0ansi\0"s, S::Refused, {}, "", "name field is empty"},
        {"a password too long", "\0"s + longField + "y\0Rosa\0\0"s, S::Refused, {}, "", "password field is longer"},
        {"a name too long", "\0pw\0"s + longField + "y\0\0"s, S::Refused, {}, "", "name field is longer"},
        {"a terminal too long", "\0pw\0Rosa\0"s + longField + "y\0"s, S::Refused, {}, "", "terminal field is longer"},
    };
    for (const HandshakeCase& c : cases) {
        for (bool byByte : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byByte ? ", byte by byte" : ", at once"));
            RloginLink link;
            const std::string data = byByte ? FromPeerByteByByte(link, c.bytes) : FromPeer(link, c.bytes);
            // A wrong state ends the whole test here, later cases included, as the checks below
            // depend on the state.
            ASSERT_EQ(link.GetState(), c.state);
            EXPECT_EQ(data, c.data);
            if (c.state == S::Ready) {
                EXPECT_EQ(link.Fields().Password, c.fields.Password);
                EXPECT_EQ(link.Fields().Name, c.fields.Name);
                EXPECT_EQ(link.Fields().Terminal, c.fields.Terminal);
            }
            if (c.state == S::Refused) {
                EXPECT_NE(link.Problem().find(c.problem), std::string::npos) << link.Problem();
            }
        }
    }
}

TEST(RloginLink, TakesNothingMoreFromARefusedPeer) {
    RloginLink link;
    // The bytes after the first line would make a whole handshake on their own. The link must not
    // find it there: the first byte has already settled the refusal.
    EXPECT_EQ(FromPeer(link, "GET / HTTP/1.0\r\n\0a\0b\0c\0"s), "");
    EXPECT_EQ(link.GetState(), RloginLink::State::Refused);
    EXPECT_EQ(FromPeer(link, "more"), "");
}

TEST(RloginLink, AnswersWithOneNulThenPassesTheDoorsBytesAsTheyAre) {
    RloginLink link;
    FromPeer(link, "\0pw\0Rosa\0ansi/38400\0"s);
    EXPECT_EQ(link.WireLength(), 0u) << "nothing goes out before the session accepts";
    link.Accept();
    const std::string door = "\x1b[2J\xFF\r\n"s;
    link.ToPeer(reinterpret_cast<const unsigned char*>(door.data()), door.size());
    const std::string wire(reinterpret_cast<const char*>(link.WireBytes()), link.WireLength());
    EXPECT_EQ(wire, "\0"s + door);
    // The wire held eight bytes, the NUL and the door's seven. Taking three removes the NUL, ESC
    // and "[", so what stays is the door's text from index 2.
    link.WireTaken(3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.WireBytes()), link.WireLength()), door.substr(2));
    link.WireTaken(link.WireLength());
    EXPECT_EQ(link.WireLength(), 0u);
}

TEST(RloginLink, TakesWindowSizeMessagesOutOfTheCallersBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string data;
        int rows, columns;
    };
    // With 0xFF typed before a message, three FF stand in a row: the first is the caller's and the
    // cookie starts at the second. Bytes that only begin like a cookie must all come back, and the
    // size then stays 0 by 0.
    const Case cases[] = {
        {"between keys", "a"s + WindowSize(25, 80) + "b", "ab", 25, 80},
        {"two in a row, the last counts", WindowSize(24, 80) + WindowSize(50, 132), "", 50, 132},
        {"0xFF typed before one", "\xFF"s + WindowSize(25, 80) + "x", "\xFFx", 25, 80},
        {"0xFF 0xFF typed, no cookie", "\xFF\xFFx"s, "\xFF\xFFx", 0, 0},
        {"half a cookie", "\xFF\xFFsx"s, "\xFF\xFFsx", 0, 0},
        {"keys only", "V\r", "V\r", 0, 0},
    };
    for (const Case& c : cases) {
        for (bool byByte : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byByte ? ", byte by byte" : ", at once"));
            RloginLink link;
            FromPeer(link, "\0pw\0Rosa\0\0"s);
            const std::string data = byByte ? FromPeerByteByByte(link, c.bytes) : FromPeer(link, c.bytes);
            EXPECT_EQ(data, c.data);
            EXPECT_EQ(link.Rows(), c.rows);
            EXPECT_EQ(link.Columns(), c.columns);
        }
    }
}

}  // namespace
