// The watch socket's frames: what a peer sends, fed in pieces to the frame
// reader, and each payload taken as the session info and the screen update
// it may claim to be. The input's first byte is the piece size (1 to 256).
// Checked: no frame is larger than the limit, every frame read is exactly
// the bytes it came from, and a reader that gave up stays so.
#include <string>

#include "console/screen.h"
#include "fuzz_door.h"
#include "watch/watch_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = static_cast<std::size_t>(data[0]) + 1;
    const std::string_view input = FuzzText(data + 1, size - 1);
    FrameReader reader;
    std::string read;  // the frames read, made again
    uint8_t cells[ScreenBytes] = {};
    int row = 1, column = 1;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        const std::string_view part = input.substr(at, piece);
        reader.Feed(part.data(), part.size());
        uint8_t kind = 0;
        std::string payload;
        while (reader.Next(kind, payload)) {
            if (payload.size() > WatchFrameMax) FuzzFinding("a frame over the limit");
            AppendFrame(read, kind, payload);
            WatchInfo info;
            DecodeWatchInfo(payload, info);
            ApplyScreenUpdate(payload, cells, row, column);
        }
        if (reader.Broken() && reader.Next(kind, payload)) FuzzFinding("a broken reader gave a frame");
    }
    if (input.substr(0, read.size()) != read) FuzzFinding("the frames read are not the bytes sent");
    return 0;
}
