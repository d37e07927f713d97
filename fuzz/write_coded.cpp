// "@X" colour codes and "@" macros: the input's first line is the caller's
// name (the macros that show it), the rest a coded text written to the
// caller, on a fake line, and into the local window.
#include "gatewright/session.h"
#include "fuzz_door.h"
#include "term/codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzFreshDoor();
    std::string_view input = FuzzText(data, size);
    std::string_view text = input;
    std::size_t end = input.find('\n');
    if (end != std::string_view::npos) {
        std::string name(input.substr(0, end));
        DoorSession.CallerName = name;
        std::size_t blank = name.find(' ');
        DoorSession.FirstName = name.substr(0, blank);
        DoorSession.LastName = blank == std::string::npos ? "" : name.substr(blank + 1);
        text = input.substr(end + 1);
    }
    FakeCaller caller("");
    caller.OpenLine();
    RunCatchingEnds([&] { WriteCoded(text); });
    return 0;
}
