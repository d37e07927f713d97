// The addresses CONNECT= takes: a host name, an IPv4 address or an IPv6
// address in brackets, a colon, a port from 1 to 65535; nothing else.
#include <gtest/gtest.h>

#include <string>

#include "serial/connect_connection.h"

namespace {

// Feeds a table of texts to ParseConnectAddress and checks what comes back. The parser fills a
// ConnectAddress and returns a Failure, which tests true when the text was refused. Rows with a
// host must be accepted and give that host, without brackets, and that port; rows with a null host
// must be refused with a message that names the expected form. Two overlong names, built at run
// time, follow the table.
TEST(ConnectAddress, OnlySensibleAddressesAreTaken) {
    struct Case {
        const char* text;
        const char* host;  // nullptr: refused
        const char* port;
    };
    const Case cases[] = {
        {"127.0.0.1:4000", "127.0.0.1", "4000"},
        {"localhost:1", "localhost", "1"},
        {"bbs-1.example.org:65535", "bbs-1.example.org", "65535"},
        {"[::1]:2323", "::1", "2323"},
        {"[fe80::1:2]:80", "fe80::1:2", "80"},
        {"127.0.0.1", nullptr, nullptr},        // no port
        {"127.0.0.1:", nullptr, nullptr},
        {":4000", nullptr, nullptr},            // no host
        {"127.0.0.1:0", nullptr, nullptr},
        {"127.0.0.1:65536", nullptr, nullptr},
        {"127.0.0.1:+80", nullptr, nullptr},
        {"127.0.0.1:80x", nullptr, nullptr},
        {"127.0.0.1:0000080", nullptr, nullptr},
        {"::1:4000", nullptr, nullptr},          // IPv6 without brackets
        {"[::1]4000", nullptr, nullptr},
        {"[::1]", nullptr, nullptr},
        {"[localhost]:4000", nullptr, nullptr},  // brackets hold IPv6 only
        {"[127.0.0.1]:4000", nullptr, nullptr},
        {"10.1:4000", nullptr, nullptr},          // the resolver's short form
        {"256.1.1.1:4000", nullptr, nullptr},
        {"bad_host:4000", nullptr, nullptr},
        {"-bbs:4000", nullptr, nullptr},
        {"bbs..org:4000", nullptr, nullptr},
        {"host name:4000", nullptr, nullptr},
        {"/tmp/socket:4000", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConnectAddress address;
        const Failure refused = ParseConnectAddress(c.text, address);
        EXPECT_EQ(!refused, c.host != nullptr) << refused.Text();
        // A refused row must stop here: comparing a std::string with its null host further down
        // would be undefined.
        if (c.host == nullptr) {
            EXPECT_NE(refused.Text().find("not <host>:<port>"), std::string::npos) << refused.Text();
            continue;
        }
        EXPECT_EQ(address.Host, c.host);
        EXPECT_EQ(address.Port, c.port);
    }
    ConnectAddress address;
    EXPECT_TRUE(ParseConnectAddress(std::string(250, 'a') + ".org:80", address)) << "over 253";
    // 64 letters and ".org" make 68 characters, far below 253, so the total length cannot be what
    // refuses this one.
    EXPECT_TRUE(ParseConnectAddress(std::string(64, 'a') + ".org:80", address)) << "a label over 63";
}

}  // namespace
