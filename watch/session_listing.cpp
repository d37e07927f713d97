// The listing's records: every node socket in the directory asked for its
// session.
#include "watch/session_listing.h"

#include <dirent.h>

#include <algorithm>

#include "watch/run_directory.h"
#include "watch/watch_connection.h"

RunningSessions ListRunningSessions(const std::string& dir, int answerWaitMs) {
    std::vector<int> nodes;
    if (DIR* listing = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(listing)) {
            const int node = NodeOfSocketName(entry->d_name);
            if (node >= 0) nodes.push_back(node);
        }
        ::closedir(listing);
    }
    std::sort(nodes.begin(), nodes.end());
    RunningSessions sessions;
    for (int node : nodes) {
        WatchInfo info;
        const Reach reach = ReadSessionInfo(NodeSocketPath(dir, node), info, answerWaitMs);
        if (reach == Reach::Connected) sessions.Answered.push_back(info);
        if (reach == Reach::Busy || reach == Reach::Failed) sessions.Busy.push_back(node);
    }
    return sessions;
}
