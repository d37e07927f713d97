// The listing's records: which node sockets hold a session that answered,
// which a live one that did not, and which are left by a killed session.
#include "watch/session_listing.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "gatewright/testkit/door_process.h"
#include "platform/unique_fd.h"
#include "watch/run_directory.h"

namespace {

UniqueFd ListenOn(const std::string& path) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (!fd.Valid() || ::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.Get(), 4) != 0)
        return UniqueFd();
    return fd;
}

// A child that takes one connection on `listener`, reads the Hello and
// answers with `info`, as a session answers a listing.
pid_t AnswerOnce(int listener, const WatchInfo& info) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    const int peer = ::accept(listener, nullptr, nullptr);
    char hello[16];
    if (peer < 0 || ::read(peer, hello, sizeof hello) <= 0) ::_exit(1);
    std::string frame;
    AppendFrame(frame, WatchFrame::Info, EncodeWatchInfo(info));
    const bool sent = ::write(peer, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
    ::close(peer);
    ::_exit(sent ? 0 : 1);
}

TEST(SessionListing, AnsweredBusyAndLeftOver) {
    const std::string dir = MakeTempDir();
    // Node 1: the socket of a killed session, nobody listens on it.
    ASSERT_TRUE(ListenOn(NodeSocketPath(dir, 1)).Valid());
    // Node 2: a live session that takes no connection and says nothing.
    UniqueFd silent = ListenOn(NodeSocketPath(dir, 2));
    ASSERT_TRUE(silent.Valid());
    // Node 12 answers, a door server's caller from a BBS; node 3 answers
    // without one (the older info frame, no BBS field).
    UniqueFd twelve = ListenOn(NodeSocketPath(dir, 12));
    UniqueFd three = ListenOn(NodeSocketPath(dir, 3));
    ASSERT_TRUE(twelve.Valid() && three.Valid());
    const WatchInfo served{12, "Rosa Delgado", "Animals", 41, "lantern"};
    const WatchInfo local{3, "HUGO MARSH", "Rivers", 7, ""};
    const pid_t answerTwelve = AnswerOnce(twelve.Get(), served);
    const pid_t answerThree = AnswerOnce(three.Get(), local);

    const RunningSessions sessions = ListRunningSessions(dir, 300);

    ASSERT_EQ(sessions.Answered.size(), 2u);
    EXPECT_EQ(sessions.Answered[0], local) << "in node order";
    EXPECT_EQ(sessions.Answered[1], served);
    EXPECT_EQ(sessions.Busy, std::vector<int>{2});
    for (pid_t child : {answerTwelve, answerThree}) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST(SessionListing, NoDirectoryIsNoSessions) {
    const RunningSessions sessions = ListRunningSessions(MakeTempDir() + "/missing", 300);
    EXPECT_TRUE(sessions.Answered.empty());
    EXPECT_TRUE(sessions.Busy.empty());
}

}  // namespace
