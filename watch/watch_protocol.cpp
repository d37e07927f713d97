// Frames, session info and screen updates on the node's socket.
#include "watch/watch_protocol.h"

#include "console/screen.h"

#include <algorithm>

namespace {
// Two unchanged cells between changed ones cost less inside a run than a
// new run's four-byte head.
constexpr int RunGap = 2;

void PutShort(std::string& out, unsigned value) {
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
    out.push_back(static_cast<char>(value & 0xFF));
}

unsigned ShortAt(std::string_view text, size_t at) {
    return static_cast<unsigned>(static_cast<uint8_t>(text[at])) << 8 | static_cast<uint8_t>(text[at + 1]);
}

void PutText(std::string& out, std::string_view text) {
    if (text.size() > 255) text = text.substr(0, 255);
    out.push_back(static_cast<char>(text.size()));
    out.append(text);
}

bool TakeText(std::string_view payload, size_t& at, std::string& text) {
    if (at >= payload.size()) return false;
    const size_t length = static_cast<uint8_t>(payload[at++]);
    if (payload.size() - at < length) return false;
    text.assign(payload.substr(at, length));
    at += length;
    return true;
}

bool SameCell(const uint8_t* a, const uint8_t* b, int cell) {
    return a[cell * 2] == b[cell * 2] && a[cell * 2 + 1] == b[cell * 2 + 1];
}
}  // namespace

void AppendFrame(std::string& out, uint8_t kind, std::string_view payload) {
    out.push_back(static_cast<char>(kind));
    PutShort(out, static_cast<unsigned>(payload.size()));
    out.append(payload);
}

bool FrameReader::Next(uint8_t& kind, std::string& payload) {
    if (broken_ || buffer_.size() < 3) return false;
    const size_t length = ShortAt(buffer_, 1);
    if (length > WatchFrameMax) {
        broken_ = true;
        return false;
    }
    if (buffer_.size() < 3 + length) return false;
    kind = static_cast<uint8_t>(buffer_[0]);
    payload.assign(buffer_, 3, length);
    buffer_.erase(0, 3 + length);
    return true;
}

std::string EncodeWatchInfo(const WatchInfo& info) {
    std::string out;
    PutShort(out, static_cast<unsigned>(info.Node) & 0xFFFF);
    PutShort(out, static_cast<unsigned>(info.MinutesLeft) & 0xFFFF);
    PutText(out, info.Caller);
    PutText(out, info.Topic);
    // Only a door server's session names a BBS; the others send what they
    // always sent.
    if (!info.Bbs.empty()) PutText(out, info.Bbs);
    return out;
}

bool DecodeWatchInfo(std::string_view payload, WatchInfo& info) {
    if (payload.size() < 4) return false;
    info.Node = static_cast<int>(ShortAt(payload, 0));
    info.MinutesLeft = static_cast<int16_t>(ShortAt(payload, 2));
    size_t at = 4;
    if (!TakeText(payload, at, info.Caller) || !TakeText(payload, at, info.Topic)) return false;
    // A session that names no BBS sends none.
    info.Bbs.clear();
    if (at < payload.size() && !TakeText(payload, at, info.Bbs)) return false;
    return at == payload.size();
}

std::string EncodeScreenUpdate(const uint8_t* before, int beforeRow, int beforeColumn, const uint8_t* now,
                               int cursorRow, int cursorColumn) {
    constexpr int Cells = ScreenRows * ScreenColumns;
    std::string runs;
    for (int cell = 0; cell < Cells;) {
        if (before && SameCell(before, now, cell)) {
            ++cell;
            continue;
        }
        // A run goes on over short stretches of unchanged cells.
        int end = cell + 1;
        for (int probe = end; probe < Cells && probe <= end + RunGap; ++probe) {
            if (!before || !SameCell(before, now, probe)) end = probe + 1;
        }
        PutShort(runs, static_cast<unsigned>(cell));
        PutShort(runs, static_cast<unsigned>(end - cell));
        runs.append(reinterpret_cast<const char*>(now + cell * 2), static_cast<size_t>(end - cell) * 2);
        cell = end;
    }
    if (before && runs.empty() && cursorRow == beforeRow && cursorColumn == beforeColumn) return "";
    std::string payload;
    payload.push_back(static_cast<char>(std::clamp(cursorRow, 1, ScreenRows)));
    payload.push_back(static_cast<char>(std::clamp(cursorColumn, 1, ScreenColumns)));
    return payload + runs;
}

bool ApplyScreenUpdate(std::string_view payload, uint8_t* cells, int& cursorRow, int& cursorColumn) {
    constexpr unsigned Cells = ScreenRows * ScreenColumns;
    if (payload.size() < 2) return false;
    const int row = static_cast<uint8_t>(payload[0]);
    const int column = static_cast<uint8_t>(payload[1]);
    if (row < 1 || row > ScreenRows || column < 1 || column > ScreenColumns) return false;
    cursorRow = row;
    cursorColumn = column;
    for (size_t at = 2; at < payload.size();) {
        if (payload.size() - at < 4) return false;
        const unsigned first = ShortAt(payload, at);
        const unsigned count = ShortAt(payload, at + 2);
        at += 4;
        if (first >= Cells || count > Cells - first || payload.size() - at < count * 2) return false;
        for (unsigned i = 0; i < count * 2; ++i) cells[first * 2 + i] = static_cast<uint8_t>(payload[at + i]);
        at += count * 2;
    }
    return true;
}
