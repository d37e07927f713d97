// The sessions running in a run directory, as records for a listing to
// format (lfall-watch prints them as a table).
#pragma once

#include <string>
#include <vector>

#include "watch/watch_protocol.h"

struct RunningSessions {
    // What each session that answered says of itself (node, caller, topic,
    // minutes left, the BBS a door server's caller came from), in the order
    // of the nodes' sockets.
    std::vector<WatchInfo> Answered;
    // The nodes whose socket a live session holds but that did not answer
    // (or could not be asked), in node order.
    std::vector<int> Busy;
};

// Asks every node socket in `dir` for its session, each answer awaited up
// to `answerWaitMs`. A socket nobody listens on (left by a session that was
// killed) is no session.
RunningSessions ListRunningSessions(const std::string& dir, int answerWaitMs);
