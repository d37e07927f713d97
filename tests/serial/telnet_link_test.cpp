// The telnet link as a peer sees it: the bytes it offers, what it answers,
// what it lets through to the door and what it puts on the wire.
#include <gtest/gtest.h>

#include <cstddef>
#include <libtelnet.h>

#include <string>
#include <utility>

#include "serial/telnet_link.h"

namespace {

constexpr char Iac = '\xFF';
constexpr char Will = '\xFB', Wont = '\xFC', Do = '\xFD', Dont = '\xFE';
constexpr char Sb = '\xFA', Se = '\xF0', Nop = '\xF1', Ayt = '\xF6';
constexpr char Binary = 0, Echo = 1, Sga = 3, Ttype = 24, Naws = 31, Linemode = 34;

std::string Cmd(char verb, char option) { return std::string{Iac, verb, option}; }

// Takes every byte waiting for the wire.
std::string TakeWire(TelnetLink& link) {
    std::string out(reinterpret_cast<const char*>(link.WireBytes()), link.WireLength());
    link.WireTaken(link.WireLength());
    return out;
}

std::string FromPeer(TelnetLink& link, const std::string& bytes) {
    std::string data;
    link.FromPeer(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), data);
    return data;
}

void ToPeer(TelnetLink& link, const std::string& bytes) {
    link.ToPeer(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// A link whose offer the peer has accepted whole.
struct AgreedLink {
    TelnetLink link{TelnetLink::Start::Offer};
    AgreedLink() {
        TakeWire(link);
        FromPeer(link, Cmd(Do, Echo) + Cmd(Do, Sga) + Cmd(Do, Binary) + Cmd(Will, Binary));
    }
};

TEST(TelnetLink, OffersEchoGoAheadSuppressionAndBinaryBothWays) {
    TelnetLink link(TelnetLink::Start::Offer);
    EXPECT_EQ(TakeWire(link), Cmd(Will, Echo) + Cmd(Will, Sga) + Cmd(Will, Binary) + Cmd(Do, Binary));
    EXPECT_FALSE(link.Failed());
}

TEST(TelnetLink, OffersNothingOnAConnectionTheBbsNegotiated) {
    TelnetLink link(TelnetLink::Start::AsNegotiated);
    EXPECT_EQ(link.WireLength(), 0u);
    ToPeer(link, "a\r\nb\rc");
    EXPECT_EQ(TakeWire(link), "a\r\nb\rc");
}

TEST(TelnetLink, AgreementToTheOfferIsNotAnsweredAgain) {
    AgreedLink agreed;
    EXPECT_EQ(TakeWire(agreed.link), "");
    EXPECT_TRUE(agreed.link.Echoes());
    EXPECT_TRUE(agreed.link.SuppressesGoAhead());
    EXPECT_TRUE(agreed.link.SendsBinary());
    EXPECT_TRUE(agreed.link.ReceivesBinary());
    // Said again, an agreement changes nothing and gets no answer.
    FromPeer(agreed.link, Cmd(Do, Echo) + Cmd(Will, Binary));
    EXPECT_EQ(TakeWire(agreed.link), "");
}

TEST(TelnetLink, AnswersThePeersRequestsAsRfc1143Says) {
    // A refusal leaves the option off, so the same request is refused again;
    // a change of state is answered once, and the request repeated finds the
    // option where the answer left it.
    struct Case {
        const char* what;
        std::string request;
        std::string answer;
        std::string answerAgain;
    };
    const Case cases[] = {
        {"an option the door lacks", Cmd(Do, Ttype), Cmd(Wont, Ttype), Cmd(Wont, Ttype)},
        {"window size is not wanted", Cmd(Will, Naws), Cmd(Dont, Naws), Cmd(Dont, Naws)},
        {"line mode is not wanted", Cmd(Will, Linemode), Cmd(Dont, Linemode), Cmd(Dont, Linemode)},
        {"the peer must not echo", Cmd(Will, Echo), Cmd(Dont, Echo), Cmd(Dont, Echo)},
        {"the peer may suppress go-ahead", Cmd(Will, Sga), Cmd(Do, Sga), ""},
        {"refusing what is off already", Cmd(Wont, Naws), "", ""},
        {"stopping binary input", Cmd(Wont, Binary), Cmd(Dont, Binary), ""},
        {"stopping the door's echo", Cmd(Dont, Echo), Cmd(Wont, Echo), ""},
    };
    for (const Case& c : cases) {
        AgreedLink agreed;
        FromPeer(agreed.link, c.request);
        EXPECT_EQ(TakeWire(agreed.link), c.answer) << c.what;
        FromPeer(agreed.link, c.request);
        EXPECT_EQ(TakeWire(agreed.link), c.answerAgain) << c.what << ", asked twice";
    }
}

TEST(TelnetLink, ARefusedOfferIsLeftOff) {
    TelnetLink link(TelnetLink::Start::Offer);
    TakeWire(link);
    FromPeer(link, Cmd(Dont, Echo) + Cmd(Dont, Binary) + Cmd(Wont, Binary) + Cmd(Do, Sga));
    EXPECT_EQ(TakeWire(link), "");
    EXPECT_FALSE(link.Echoes());
    EXPECT_FALSE(link.SendsBinary());
    EXPECT_FALSE(link.ReceivesBinary());
    EXPECT_TRUE(link.SuppressesGoAhead());
}

TEST(TelnetLink, TheCallersBytesComeThroughWithoutCommands) {
    struct Case {
        const char* what;
        std::string wire;
        std::string data;
    };
    const Case cases[] = {
        {"plain keys and both line ends", std::string("ab\r\0cd\r\n", 8), std::string("ab\r\0cd\r\n", 8)},
        {"a command inside an answer", "JO" + std::string{Iac, Nop} + "HN" + std::string{Iac, Ayt} + "\r",
         "JOHN\r"},
        {"a subnegotiation inside an answer",
         "AB" + std::string{Iac, Sb, Ttype, 0} + "xterm" + std::string{Iac, Se} + "C", "ABC"},
        {"an escaped 0xFF", std::string{'X', Iac, Iac, 'Y'}, "X\xFFY"},
        {"high bytes and control bytes", "\x82\x1B[A\x7F", "\x82\x1B[A\x7F"},
    };
    for (const Case& c : cases) {
        AgreedLink agreed;
        EXPECT_EQ(FromPeer(agreed.link, c.wire), c.data) << c.what;
        EXPECT_EQ(TakeWire(agreed.link), "") << c.what;
    }
}

TEST(TelnetLink, ACommandSplitAcrossReadsIsPutTogether) {
    AgreedLink agreed;
    std::string wire = "N" + Cmd(Do, Ttype) + std::string{Iac, Sb, Naws, 0, 80, 0, 24, Iac, Se} + "A" +
                       std::string{Iac, Iac} + "M";
    std::string data;
    for (char c : wire) data += FromPeer(agreed.link, std::string(1, c));
    EXPECT_EQ(data, "NA\xFFM");
    EXPECT_EQ(TakeWire(agreed.link), Cmd(Wont, Ttype));
}

TEST(TelnetLink, OutputDoublesEach0xFF) {
    AgreedLink agreed;
    ToPeer(agreed.link, "\xFF\x82\xFF\xFF\r\n");
    EXPECT_EQ(TakeWire(agreed.link), "\xFF\xFF\x82\xFF\xFF\xFF\xFF\r\n");
}

TEST(TelnetLink, WithoutBinaryABareCrGoesOutAsCrNul) {
    TelnetLink link(TelnetLink::Start::Offer);
    TakeWire(link);
    FromPeer(link, Cmd(Dont, Binary));
    ToPeer(link, "a\r\nb\rc\r");
    ToPeer(link, "\n\r");
    ToPeer(link, "d");
    EXPECT_EQ(TakeWire(link), std::string("a\r\nb\r\0c\r\n\r\0d", 12));
}

TEST(TelnetLink, TheWireIsTakenInPieces) {
    TelnetLink link(TelnetLink::Start::Offer);
    EXPECT_EQ(link.WireLength(), 12u);
    link.WireTaken(5);
    ToPeer(link, "x");
    EXPECT_EQ(TakeWire(link), std::string{Sga} + Cmd(Will, Binary) + Cmd(Do, Binary) + "x");
}

// A client speaking libtelnet itself, eager to set every option it knows
// both ways: the two sides settle in a few exchanges and then stay quiet.
struct EagerClient {
    static constexpr telnet_telopt_t Options[] = {
        {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DO},     {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
        {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},   {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
        {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT}, {-1, 0, 0},
    };
    telnet_t* telnet = telnet_init(Options, &EagerClient::OnEvent, 0, this);
    std::string wire, screen;
    ~EagerClient() { telnet_free(telnet); }
    static void OnEvent(telnet_t*, telnet_event_t* event, void* self) {
        auto* client = static_cast<EagerClient*>(self);
        if (event->type == TELNET_EV_SEND) client->wire.append(event->data.buffer, event->data.size);
        if (event->type == TELNET_EV_DATA) client->screen.append(event->data.buffer, event->data.size);
    }
};

TEST(TelnetLink, NegotiationWithAnEagerClientEnds) {
    TelnetLink link(TelnetLink::Start::Offer);
    EagerClient client;
    for (unsigned char option : {TELNET_TELOPT_ECHO, TELNET_TELOPT_SGA, TELNET_TELOPT_BINARY}) {
        telnet_negotiate(client.telnet, TELNET_WILL, option);
        telnet_negotiate(client.telnet, TELNET_DO, option);
    }
    telnet_negotiate(client.telnet, TELNET_WILL, TELNET_TELOPT_NAWS);
    telnet_negotiate(client.telnet, TELNET_WILL, TELNET_TELOPT_TTYPE);
    int exchanges = 0;
    std::string data;
    while ((link.WireLength() > 0 || !client.wire.empty()) && exchanges < 10) {
        std::string toClient = TakeWire(link);
        telnet_recv(client.telnet, toClient.data(), toClient.size());
        std::string toDoor = std::exchange(client.wire, std::string());
        data += FromPeer(link, toDoor);
        ++exchanges;
    }
    EXPECT_LE(exchanges, 3);
    EXPECT_EQ(data, "");
    EXPECT_TRUE(link.Echoes());
    EXPECT_TRUE(link.SuppressesGoAhead());
    EXPECT_TRUE(link.SendsBinary());
    EXPECT_TRUE(link.ReceivesBinary());
    ToPeer(link, "Hi \xFF!");
    std::string toClient = TakeWire(link);
    telnet_recv(client.telnet, toClient.data(), toClient.size());
    EXPECT_EQ(client.screen, "Hi \xFF!");
}

}  // namespace
