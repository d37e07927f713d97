// Nodes of a door server: the lowest free one taken, freed at the end,
// every node busy, and a node freed by a session that was killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "door/node_lease.h"
#include "gatewright/testkit/door_process.h"

namespace {

// Gives the node taken, 0 when every node is busy, or -1 when the call failed. A busy server is
// thus not a failure: the 0 comes from the lease itself, with an empty Failure.
int Take(const std::string& dir, int count, NodeLease& lease) {
    const Failure failure = TakeLowestFreeNode(dir, count, lease);
    EXPECT_FALSE(failure) << failure.Text();
    return failure ? -1 : lease.Node();
}

TEST(NodeLease, TakesTheLowestFreeNodeUntilAllAreBusy) {
    const std::string dir = MakeTempDir();
    NodeLease a, b, c, d;
    EXPECT_EQ(Take(dir, 3, a), 1);
    EXPECT_EQ(Take(dir, 3, b), 2);
    EXPECT_EQ(Take(dir, 3, c), 3);
    EXPECT_EQ(Take(dir, 3, d), 0);
    EXPECT_EQ(d.Node(), 0);
    b.Release();
    EXPECT_EQ(b.Node(), 0);
    EXPECT_EQ(Take(dir, 3, d), 2) << "the node freed is the lowest free one";
    a.Release();
    EXPECT_EQ(Take(dir, 3, b), 1);
}

TEST(NodeLease, ANodeHeldByAKilledSessionIsFree) {
    const std::string dir = MakeTempDir();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NodeLease lease;
        // The child leaves through _exit, so a copy of the test program never runs on into the
        // remaining tests.
        if (TakeLowestFreeNode(dir, 2, lease) || lease.Node() == 0) ::_exit(1);
        // The byte goes out after the lease is held. The parent reads it before taking a node, so
        // it cannot get to node 1 first.
        [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    NodeLease mine;
    EXPECT_EQ(Take(dir, 2, mine), 2) << "node 1 is the child's";
    mine.Release();
    ::kill(child, SIGKILL);
    // SIGKILL lets no destructor or Release run in the child. Waiting for its end before the next
    // Take makes sure the process is gone when node 1 is asked for.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(Take(dir, 2, mine), 1) << "the killed session left node 1 free";
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(NodeLease, SaysWhyALockFileCannotBeMade) {
    NodeLease lease;
    const Failure failure = TakeLowestFreeNode(MakeTempDir() + "/missing", 2, lease);
    EXPECT_TRUE(failure);
    EXPECT_NE(failure.Text().find("/missing/node1.lock: No such file or directory"), std::string::npos) << failure.Text();
}

}  // namespace
