// lfall-watch's side of a node's socket: connecting (to a session of the
// same user or root only), sending frames, and reading them.
#pragma once

#include <string>
#include <string_view>

#include "platform/unique_fd.h"
#include "watch/watch_protocol.h"

class WatchConnection {
public:
    // Connects to the socket at `path`; false with the reason in `problem`.
    // Without `wait`, a session that has not yet taken the connections
    // already waiting for it (it is busy) is left alone.
    bool Connect(const std::string& path, std::string& problem, bool wait = true);
    int Fd() const { return fd_.Get(); }

    // Writes a whole frame (waiting as long as it takes); false when the
    // session has gone.
    bool Send(uint8_t kind, std::string_view payload);
    // Reads what the socket holds, without waiting when `waitMs` is 0, up
    // to `waitMs` otherwise (-1 for ever). False when the session has gone
    // (or, with a wait, nothing came in time).
    bool Receive(int waitMs);
    // The next whole frame received so far.
    bool Next(uint8_t& kind, std::string& payload) { return reader_.Next(kind, payload); }

private:
    UniqueFd fd_;
    FrameReader reader_;
};

// Connects, asks for a listing and reads the session's info; false when
// no session answers at the path within `waitMs`.
bool ReadSessionInfo(const std::string& path, WatchInfo& info, int waitMs);
