#include "serial/telnet_layer.h"

#include <algorithm>
#include <cstring>

namespace {

// The most read from below at once.
constexpr size_t ReadPiece = 512;

}  // namespace

TelnetLayer::TelnetLayer(std::unique_ptr<Connection> below, TelnetLink::Start start)
    : ConnectionLayer(std::move(below)), link_(start) {}

ReadResult TelnetLayer::Read(unsigned char* into, size_t length) {
    unsigned char raw[ReadPiece];
    ReadResult got = below().Read(raw, std::min(length, sizeof raw));
    data_.clear();
    if (got.Bytes > 0) link_.FromPeer(raw, got.Bytes, data_);
    // The caller's bytes are never more than the bytes that carried them.
    const size_t bytes = std::min(data_.size(), length);
    std::memcpy(into, data_.data(), bytes);
    ReadResult result;
    result.Bytes = bytes;
    result.Carried = got.Carried;
    result.Drained = got.Drained;
    result.Gone = got.Gone || link_.Failed();  // a stream beyond use
    return result;
}

// The door's bytes leave the ring escaped, and only once the wire has been
// written out, so the wire never holds more than one ring's worth of them
// (plus the answers to the peer, which go first). Both pieces go into the
// wire at once, so the wire goes out in one write too.
WriteResult TelnetLayer::Write(const OutputPieces& pieces) {
    WriteResult result;
    bool taken = false;
    for (;;) {
        if (link_.WireLength() == 0) {
            if (taken || pieces.Length() == 0) return result;
            link_.ToPeer(pieces.First, pieces.FirstLength);
            link_.ToPeer(pieces.Second, pieces.SecondLength);
            result.Taken = pieces.Length();
            taken = true;
            continue;
        }
        const size_t length = link_.WireLength();
        WriteResult wrote = below().Write(OutputPieces{link_.WireBytes(), length});
        link_.WireTaken(wrote.Taken);
        if (wrote.Gone) {
            result.Gone = true;
            return result;
        }
        if (wrote.Taken < length) return result;  // below is full
    }
}

void TelnetLayer::DropOutput() {
    link_.WireTaken(link_.WireLength());
    ConnectionLayer::DropOutput();
}
