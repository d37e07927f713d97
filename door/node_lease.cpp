#include "door/node_lease.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <utility>

void NodeLease::Release() {
    lock_.Reset();
    node_ = 0;
}

void NodeLease::Hold(UniqueFd lock, int node) {
    lock_ = std::move(lock);
    node_ = node;
}

std::string NodeLockPath(const std::string& dir, int node) {
    return dir + "/node" + std::to_string(node) + ".lock";
}

Failure TakeLowestFreeNode(const std::string& dir, int count, NodeLease& lease) {
    lease.Release();
    for (int node = 1; node <= count; ++node) {
        const std::string path = NodeLockPath(dir, node);
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!fd.Valid()) return SystemFailure("open", path, errno);
        int locked;
        do {
            locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked == 0) {
            lease.Hold(std::move(fd), node);
            return {};
        }
        if (errno != EWOULDBLOCK) return SystemFailure("lock", path, errno);
    }
    return {};
}
