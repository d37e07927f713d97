// The listing: every node socket in the directory asked for its session.
#include "session_list.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "watch/run_directory.h"
#include "watch/watch_connection.h"

namespace {
// A session busy with something else still answers at its next wait.
constexpr int AnswerWaitMs = 2000;
}  // namespace

int ListSessions(const std::string& dir) {
    std::vector<int> nodes;
    if (DIR* listing = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(listing)) {
            const int node = NodeOfSocketName(entry->d_name);
            if (node >= 0) nodes.push_back(node);
        }
        ::closedir(listing);
    }
    std::sort(nodes.begin(), nodes.end());
    std::vector<WatchInfo> sessions;
    std::vector<int> busy;
    for (int node : nodes) {
        WatchInfo info;
        // A socket nobody listens on is left by a session that was killed.
        const Reach reach = ReadSessionInfo(NodeSocketPath(dir, node), info, AnswerWaitMs);
        if (reach == Reach::Connected) sessions.push_back(info);
        if (reach == Reach::Busy || reach == Reach::Failed) busy.push_back(node);
    }
    if (sessions.empty() && busy.empty()) {
        std::printf("No sessions are running (%s).\n", dir.c_str());
        return 0;
    }
    if (!sessions.empty()) {
        // The BBS column only when a door server's session names one.
        const bool bbs =
            std::any_of(sessions.begin(), sessions.end(), [](const WatchInfo& info) { return !info.Bbs.empty(); });
        if (bbs) {
            std::printf("%4s  %-24s %-8s %-20s %s\n", "NODE", "CALLER", "BBS", "TOPIC", "MINUTES LEFT");
        } else {
            std::printf("%4s  %-24s %-20s %s\n", "NODE", "CALLER", "TOPIC", "MINUTES LEFT");
        }
        for (const WatchInfo& info : sessions) {
            if (bbs) {
                std::printf("%4d  %-24s %-8s %-20s %d\n", info.Node, info.Caller.c_str(), info.Bbs.c_str(),
                            info.Topic.c_str(), info.MinutesLeft);
            } else {
                std::printf("%4d  %-24s %-20s %d\n", info.Node, info.Caller.c_str(), info.Topic.c_str(),
                            info.MinutesLeft);
            }
        }
    }
    // A node whose session is there but did not answer is not "none".
    for (int node : busy)
        std::fprintf(stderr, "lfall-watch: node %d: a session is running but busy; it did not answer\n", node);
    return busy.empty() ? 0 : 1;
}
