// What a session and its watchers say to each other on the node's socket.
//
// Every message is a frame: one byte naming its kind, two bytes of payload
// length (high byte first), then the payload. The watcher speaks first
// (Hello, within WatchHelloLimitMs); the session answers a listing with its
// Info and closes, and a watcher with its Info, the whole screen and the
// watcher's role, then screen updates as the screen changes. A watcher
// whose place goes to a newer one (every place taken) gets GaveWay and is
// closed.
//
// Screen payload: the cursor's row and column (one byte each, from 1), then
// runs of changed cells, each the index of its first cell (two bytes), the
// number of cells (two bytes) and two bytes per cell (character, attribute)
// as PC text memory holds them. The first update a watcher gets covers the
// whole screen, so the updates are a state to apply, not a stream to replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace WatchFrame {
// From the watcher.
inline constexpr uint8_t Hello = 'h';      // one byte: HelloList or HelloView
inline constexpr uint8_t Keys = 'k';       // the door's local keys, already decoded
inline constexpr uint8_t ShellDone = 'd';  // the watcher's shell ended
// From the session.
inline constexpr uint8_t Info = 'i';    // WatchInfo
inline constexpr uint8_t Screen = 's';  // changed cells and the cursor
inline constexpr uint8_t Role = 'r';    // one byte: 1 the watcher holds the keys, 0 it views only
inline constexpr uint8_t Shell = 'x';   // run the shell now; the line is held until ShellDone
inline constexpr uint8_t Bell = 'a';    // the bell rang (the caller's or the console's)
inline constexpr uint8_t GaveWay = 'g';  // this watcher's place went to a newer one; the session closes
}  // namespace WatchFrame

inline constexpr uint8_t HelloList = 'l';
inline constexpr uint8_t HelloView = 'v';

// A connection that has not said Hello this long after it was taken is
// closed.
inline constexpr int64_t WatchHelloLimitMs = 2000;

// Larger frames are a broken peer: the whole screen fits easily.
inline constexpr size_t WatchFrameMax = 8192;

struct WatchInfo {
    int Node = 0;
    std::string Caller;
    std::string Topic;
    int MinutesLeft = 0;
    // The BBS a door server's caller came from (its tag), or empty.
    std::string Bbs;
    bool operator==(const WatchInfo&) const = default;
};

void AppendFrame(std::string& out, uint8_t kind, std::string_view payload);

// Takes frames out of the bytes read so far.
class FrameReader {
public:
    void Feed(const char* bytes, size_t count) { buffer_.append(bytes, count); }
    // The next whole frame; false when none is complete yet or the peer
    // sent a frame larger than WatchFrameMax (then Broken() is true).
    bool Next(uint8_t& kind, std::string& payload);
    bool Broken() const { return broken_; }

private:
    std::string buffer_;
    bool broken_ = false;
};

std::string EncodeWatchInfo(const WatchInfo& info);
bool DecodeWatchInfo(std::string_view payload, WatchInfo& info);

// A screen frame's payload: the cells of `now` that differ from `before`
// (every cell when `before` is null) and the cursor. Empty when nothing
// differs and the cursor has not moved (`beforeRow` and `beforeColumn` the
// cursor sent last; ignored when `before` is null).
std::string EncodeScreenUpdate(const uint8_t* before, int beforeRow, int beforeColumn, const uint8_t* now,
                               int cursorRow, int cursorColumn);
// Applies a screen payload to a 4000-byte screen; false when it is malformed
// (then the screen may be partly updated).
bool ApplyScreenUpdate(std::string_view payload, uint8_t* cells, int& cursorRow, int& cursorColumn);
