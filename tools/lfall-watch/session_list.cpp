// The listing: the running sessions (watch/session_listing.h) as a table.
#include "session_list.h"

#include <algorithm>
#include <cstdio>

#include "watch/session_listing.h"

namespace {
// A session busy with something else still answers at its next wait.
constexpr int AnswerWaitMs = 2000;

void PrintTable(const std::vector<WatchInfo>& sessions) {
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
}  // namespace

int ListSessions(const std::string& dir) {
    const RunningSessions sessions = ListRunningSessions(dir, AnswerWaitMs);
    if (sessions.Answered.empty() && sessions.Busy.empty()) {
        std::printf("No sessions are running (%s).\n", dir.c_str());
        return 0;
    }
    if (!sessions.Answered.empty()) PrintTable(sessions.Answered);
    // A node whose session is there but did not answer is not "none".
    for (int node : sessions.Busy)
        std::fprintf(stderr, "lfall-watch: node %d: a session is running but busy; it did not answer\n", node);
    return sessions.Busy.empty() ? 0 : 1;
}
