// The rlogin layer: what a stranger sends to an rlogin door server, in
// pieces. The input's first byte chooses the size of the pieces (1 to 256
// bytes); the rest is read from the peer piece by piece, the handshake
// answered once it is complete. Checked: the caller's data never holds more
// than the peer sent after the handshake, the state never goes back, no
// field is longer than the limit, and the wire holds exactly the answer and
// the door's bytes.
#include <algorithm>
#include <string>

#include "fuzz_door.h"
#include "serial/rlogin_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = static_cast<std::size_t>(data[0]) + 1;
    RloginLink link;
    std::string caller;
    std::size_t fromPeer = 0;
    bool accepted = false;
    static const unsigned char line[] = "Door text \xFF\r\n";
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t length = std::min(piece, size - at);
        const RloginLink::State before = link.GetState();
        link.FromPeer(data + at, length, caller);
        fromPeer += length;
        const RloginLink::State now = link.GetState();
        if (caller.size() > fromPeer) FuzzFinding("more caller data than the peer sent");
        if (before != RloginLink::State::Handshake && now != before) FuzzFinding("the handshake's end changed");
        if (now == RloginLink::State::Handshake && !caller.empty()) FuzzFinding("caller data before the handshake");
        const RloginFields& fields = link.Fields();
        for (const std::string* field : {&fields.Password, &fields.Name, &fields.Terminal})
            if (field->size() > RloginLink::FieldMax) FuzzFinding("a field over the limit");
        if (now == RloginLink::State::Ready && !accepted) {
            link.Accept();
            accepted = true;
            if (link.WireLength() != 1 || link.WireBytes()[0] != 0) FuzzFinding("the answer is not one NUL");
            link.WireTaken(1);
        }
        link.ToPeer(line, sizeof line - 1);
        if (link.WireLength() != sizeof line - 1) FuzzFinding("the wire changed the door's bytes");
        link.WireTaken(link.WireLength());
    }
    return 0;
}
