// The nodes of a door server: each session takes the lowest free node of
// 1 to n and holds it while it runs.
//
// A node is held by an exclusive flock() on its lock file, "node<N>.lock"
// in the run directory (watch/run_directory.h, private to the door's
// user). The kernel lets the lock go when the descriptor closes, at the
// session's end however it ends, SIGKILL and a crash included, so no node
// is left taken by a session that is gone. The lock files themselves stay;
// they are empty.
#pragma once

#include <string>

#include "platform/failure.h"
#include "platform/unique_fd.h"

class NodeLease {
public:
    // 0 while no node is held.
    int Node() const { return node_; }
    // Frees the node now (it is freed at the program's end anyway).
    void Release();
    // Holds `node` by its locked lock file.
    void Hold(UniqueFd lock, int node);

private:
    UniqueFd lock_;
    int node_ = 0;
};

// Takes the lowest free node of 1 to `count` in the run directory `dir`
// into `lease`, which holds no node when every one is held by a running
// session. A failure names the lock file that could not be opened or
// locked.
Failure TakeLowestFreeNode(const std::string& dir, int count, NodeLease& lease);

std::string NodeLockPath(const std::string& dir, int node);
