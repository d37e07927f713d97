// Line input: the caller's bytes typed into one prompt after another until
// the line hangs up. The input's first byte chooses the prompt: bits 0-1 the
// maximum length (unlimited, hot key, 1 or 20 characters), bit 2 an echo
// mask, bit 3 a narrower set of allowed keys.
#include "gatewright/session.h"
#include "fuzz_door.h"
#include "term/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzFreshDoor();
    if (size < 1) return 0;
    static constexpr int Lengths[] = {0, -1, 1, 20};
    const int maxLength = Lengths[data[0] & 3];
    if (data[0] & 4) DoorSession.EchoMask = "*";
    if (data[0] & 8) DoorSession.AllowedKeys = "0123456789YN\r";
    FakeCaller caller(FuzzText(data + 1, size - 1));
    caller.OpenLine();
    RunCatchingEnds([&] {
        // Each answer takes at least one byte, so the line hangs up before
        // the prompts run out.
        for (std::size_t prompt = 0; prompt <= size; ++prompt) AskInput("Your answer: ", 0, maxLength, 11);
    });
    return 0;
}
