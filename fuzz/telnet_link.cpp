// The telnet layer: what a stranger's client sends, in pieces. The input's
// first byte chooses how the link starts (bit 0: offer, or as negotiated by
// the BBS) and the size of the pieces (bits 1-7, 1 to 128 bytes); the rest
// is read from the peer piece by piece, with the door sending a line between
// pieces and the wire taken a part at a time. Checked: the caller's data
// never holds more than the peer sent, the wire is taken exactly, and once
// the link failed it stays failed.
#include <algorithm>
#include <string>

#include "fuzz_door.h"
#include "serial/telnet_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto start = (data[0] & 1) ? TelnetLink::Start::Offer : TelnetLink::Start::AsNegotiated;
    const std::size_t piece = static_cast<std::size_t>(data[0] >> 1) + 1;
    TelnetLink link(start);
    std::string caller;
    std::size_t fromPeer = 0;
    static const unsigned char line[] = "Door text \xFF with CR\r and CR LF\r\n";
    bool failed = false;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t length = std::min(piece, size - at);
        link.FromPeer(data + at, length, caller);
        fromPeer += length;
        if (caller.size() > fromPeer) FuzzFinding("more caller data than the peer sent");
        if (failed && !link.Failed()) FuzzFinding("a failed link came back");
        failed = link.Failed();
        link.ToPeer(line, sizeof line - 1);
        // The device takes half of what waits, then the rest.
        const std::size_t waiting = link.WireLength();
        link.WireTaken(waiting / 2);
        if (link.WireLength() != waiting - waiting / 2) FuzzFinding("the wire lost count of what was taken");
        link.WireTaken(link.WireLength());
        if (link.WireLength() != 0) FuzzFinding("the wire kept bytes it gave");
    }
    return 0;
}
