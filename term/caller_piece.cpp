#include "term/caller_piece.h"

#include "console/cp437.h"
#include "gatewright/output.h"
#include "gatewright/session.h"
#include "serial/com.h"
#include "session/session_line.h"
#include "term/caller_utf8.h"

namespace {

// The bytes one character takes in the transmit ring.
std::size_t RingBytesOf(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (!CallerUtf8 || byte < 128) return 1;
    return Cp437Unicode[byte] < 0x800 ? 2 : 3;
}

}  // namespace

std::size_t CallerPieceLength(std::string_view run) {
    if (!OutputIsLive() || DoorSession.BaudRate == 1 || LineOutputDropped()) return run.size();
    const int before = ComTxBeforeSend(SessionPort());
    if (before < 0) return run.size();
    std::size_t bytes = 0;
    for (std::size_t n = 0; n < run.size(); ++n) {
        bytes += RingBytesOf(run[n]);
        if (bytes >= static_cast<std::size_t>(before)) return n + 1;
    }
    return run.size();
}
