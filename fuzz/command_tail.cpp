// The command tail: taken apart, then its "IRQ=", "ADDR=&H" and "PS2"
// parts applied to the port table as the caller's line opens (the line
// itself a fake one on standard input and output).
#include "door/command_tail.h"
#include "gatewright/session.h"
#include "fuzz_door.h"
#include "serial/com.h"
#include "door/comm_open.h"
#include "session/session_line.h"
#include "serial/line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzFreshDoor();
    const std::string_view tail = FuzzText(data, size);
    const CommandTailParts parts = ParseCommandTail(tail);
    // What is left is cut from the upper-cased tail, never longer than it.
    if (parts.Rest.size() > tail.size()) FuzzFinding("what is left of the tail is longer than the tail");

    FakeCaller caller("");
    if (parts.Ps2) ComPs2Ports();
    DoorSession.CommPort = 1;
    DoorSession.BaudRate = 38400;
    DoorSession.DataBits = 8;
    RunCatchingEnds([&] { CommOpen(parts.IrqToken, parts.AddressToken); });
    return 0;
}
