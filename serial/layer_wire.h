// What every protocol layer (telnet, rlogin) does with the bytes, whatever
// its protocol: a read from below goes through the layer's link, and the
// door's bytes become the link's wire, written below in whole writes.
//
// A link has FromPeer(bytes, length, data), ToPeer(bytes, length),
// WireBytes(), WireLength() and WireTaken(count).
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "serial/connection.h"

// The most a layer reads from below at once.
constexpr size_t LayerReadPiece = 512;

// Reads at most `length` bytes from below and puts the caller's bytes of
// them, protocol taken out, into `into` (never more than were read, so they
// fit). `data` is the layer's buffer for one read.
template <class Link>
ReadResult ReadThroughLink(Link& link, Connection& below, unsigned char* into, size_t length, std::string& data) {
    unsigned char raw[LayerReadPiece];
    const ReadResult got = below.Read(raw, std::min(length, sizeof raw));
    data.clear();
    if (got.Bytes > 0) link.FromPeer(raw, got.Bytes, data);
    const size_t bytes = std::min(data.size(), length);
    std::memcpy(into, data.data(), bytes);
    ReadResult result;
    result.Bytes = bytes;
    result.Carried = got.Carried;
    result.Drained = got.Drained;
    result.Gone = got.Gone;
    return result;
}

// The door's bytes go into the wire only once it is empty, so the wire
// never holds more than one ring's worth of them (plus what the protocol
// owes the peer, which goes first). Both pieces go into the wire at once,
// so the wire goes out in one write too.
template <class Link>
WriteResult WriteThroughWire(Link& link, Connection& below, const OutputPieces& pieces) {
    WriteResult result;
    bool taken = false;
    for (;;) {
        if (link.WireLength() == 0) {
            if (taken || pieces.Length() == 0) return result;
            link.ToPeer(pieces.First, pieces.FirstLength);
            link.ToPeer(pieces.Second, pieces.SecondLength);
            result.Taken = pieces.Length();
            taken = true;
            continue;
        }
        const size_t length = link.WireLength();
        const WriteResult wrote = below.Write(OutputPieces{link.WireBytes(), length});
        link.WireTaken(wrote.Taken);
        if (wrote.Gone) {
            result.Gone = true;
            return result;
        }
        if (wrote.Taken < length) return result;  // below is full
    }
}
