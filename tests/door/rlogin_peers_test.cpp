// The peers file of an rlogin door server: what it accepts, every mistake
// it is refused for, and matching a handshake's password to a BBS.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "door/rlogin_peers.h"
#include "door/textfile.h"
#include "gatewright/testkit/door_process.h"

namespace {

// Writes small peers files into fresh temporary directories, reads them with ReadRloginPeers and
// checks either the parsed entries or the line FileProblemLine makes of the returned Failure,
// which tests true on a refusal. The helper sets the mode with chmod after writing, so the umask
// has no say in it, and defaults to the owner-only 0600 that the reader accepts. Matching is
// tested apart from files, on a list built in memory.
std::string PeersFile(const std::string& text, mode_t mode = 0600) {
    const std::string path = MakeTempDir() + "/peers";
    WriteFile(path, text);
    ::chmod(path.c_str(), mode);
    return path;
}

TEST(RloginPeers, ReadsTagsAndPasswordsPastCommentsAndBlankLines) {
    // Blanks around a password go and those inside it stay: "lantern  s3cret pass \r\n" gives
    // "s3cret pass". A tab separates as well as a blank, and a # inside a password starts no
    // comment.
    const std::string path = PeersFile(
        "# BBSes that send callers here\r\n"
        "\n"
        "lantern  s3cret pass \r\n"
        "   # an indented comment\n"
        "OWL-2\tx#y\n");
    std::vector<RloginPeer> peers;
    const Failure failure = ReadRloginPeers(path, peers);
    ASSERT_FALSE(failure) << FileProblemLine("Peers file", failure);
    // Fatal on a wrong count, as the indexing below would run past a shorter vector.
    ASSERT_EQ(peers.size(), 2u);
    EXPECT_EQ(peers[0].Tag, "lantern");
    EXPECT_EQ(peers[0].Password, "s3cret pass");
    EXPECT_EQ(peers[1].Tag, "OWL-2");
    EXPECT_EQ(peers[1].Password, "x#y");
}

TEST(RloginPeers, RefusesEveryMistakeByLineWithoutQuotingThePassword) {
    struct Case {
        std::string text;
        mode_t mode;
        const char* problem;
    };
    // The three mode cases have valid contents, so only the mode can refuse them. The sizes sit
    // just past their limits: 256 bytes of password against 255, and 65536 + 1 bytes of file
    // against 64 KiB.
    const Case cases[] = {
        {"a pw1\n", 0640, "may be read or written by others than its owner (mode 0640)"},
        {"a pw1\n", 0604, "(mode 0604)"},
        {"a pw1\n", 0620, "(mode 0620)"},
        {"lantern\n", 0600, "line 1: no password after the tag lantern"},
        {"ok pw1\nbad/tag pw2\n", 0600, "line 2: the tag is not 1 to 8"},
        {"toolongtag pw2\n", 0600, "line 1: the tag is not 1 to 8"},
        {"a pw1\na pw2\n", 0600, "line 2: the tag a is given twice"},
        {"a samepw\nb samepw\n", 0600, "line 2: the same password as the tag a"},
        {"a " + std::string(256, 'p') + "\n", 0600, "line 1: the password is longer than 255 bytes"},
        {"# nothing but comments\n\n", 0600, "names no BBS"},
        {std::string(64 * 1024, '#') + "\n", 0600, "is larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<RloginPeer> peers;
        const std::string path = PeersFile(c.text, c.mode);
        const Failure failure = ReadRloginPeers(path, peers);
        EXPECT_TRUE(failure);
        const std::string problem = FileProblemLine("Peers file", failure);
        EXPECT_NE(problem.find("Peers file ( " + path + " )"), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // The message may name the tag, the line and the path, but must not repeat a password.
        for (const char* secret : {"pw1", "pw2", "samepw"}) EXPECT_EQ(problem.find(secret), std::string::npos) << problem;
    }
}

TEST(RloginPeers, RefusesAMissingFileOrADirectory) {
    std::vector<RloginPeer> peers;
    const std::string dir = MakeTempDir();
    const Failure none = ReadRloginPeers(dir + "/none", peers);
    EXPECT_TRUE(none);
    std::string problem = FileProblemLine("Peers file", none);
    EXPECT_NE(problem.find("cannot be opened: No such file or directory"), std::string::npos) << problem;
    // A directory can be opened for reading on POSIX systems, so it is refused for its file type,
    // not by a failed open.
    const Failure folder = ReadRloginPeers(dir, peers);
    EXPECT_TRUE(folder);
    problem = FileProblemLine("Peers file", folder);
    EXPECT_NE(problem.find("is not a regular file"), std::string::npos) << problem;
}

TEST(RloginPeers, MatchesAPasswordExactlyOrNotAtAll) {
    const std::vector<RloginPeer> peers = {{"lantern", "s3cret"}, {"owl", "hoot hoot"}};
    struct Case {
        std::string password;
        const char* tag;  // null: no match
    };
    // The explicit length 7 keeps the trailing NUL in the string; a comparison that stopped at the
    // NUL would wrongly take it for "s3cret".
    const Case cases[] = {
        {"s3cret", "lantern"}, {"hoot hoot", "owl"}, {"s3cre", nullptr},  {"s3cret!", nullptr},
        {"S3CRET", nullptr},   {"", nullptr},        {std::string("s3cret\0", 7), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        const RloginPeer* peer = MatchRloginPeer(peers, c.password);
        if (c.tag == nullptr) {
            EXPECT_EQ(peer, nullptr);
        } else {
            ASSERT_NE(peer, nullptr);
            EXPECT_EQ(peer->Tag, c.tag);
        }
    }
}

}  // namespace
