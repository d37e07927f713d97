// lfall-watch's side of a node's socket: connecting (to a session of the
// same user or root only), sending frames, and reading them.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/unique_fd.h"
#include "watch/watch_protocol.h"

// How a connection to a node's socket went.
enum class Reach {
    Connected,
    NoSession,  // nothing at the path, or a socket nobody listens on
    Busy,       // a live session that did not take the connection or answer
    Failed,     // anything else
};

class WatchConnection {
public:
    // Connects to the socket at `path` without waiting ("connect"): the
    // failure's errno is ENOENT or ECONNREFUSED when no session is running
    // there, EAGAIN when a session has not yet taken the connections already
    // waiting for it (busy). Then reads and writes wait.
    Failure Connect(const std::string& path);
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

// Reads frames until a whole one came; false when the session went away
// or sent nothing within `waitMs`.
bool ReceiveFrame(WatchConnection& connection, uint8_t& kind, std::string& payload, int waitMs);

// Connects, asks for a listing and reads the session's info: Connected
// with `info`, NoSession, or Busy when the socket is live but no answer
// came within `waitMs`.
Reach ReadSessionInfo(const std::string& path, WatchInfo& info, int waitMs);
