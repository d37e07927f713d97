// The UTF8=AUTO probe: whatever the caller's terminal answers (or sends
// instead of an answer) is read within the probe's limit, and the answer is
// the column of the last whole position report. The input is what the
// caller sends from the start; the report parser also takes it whole.
#include "gatewright/session.h"
#include "fuzz_door.h"
#include "platform/clock.h"
#include "term/utf8_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input = FuzzText(data, size);
    const int column = ReportedColumn(input);
    if (column < 0 || column > 9999) FuzzFinding("a column no report can give");

    FuzzFreshDoor();
    FakeCaller caller(input);
    caller.OpenLine();
    DoorSession.Graphics = 1;
    const int64_t start = NowMs();
    bool utf8 = false;
    if (!RunCatchingEnds([&] { utf8 = CallerTerminalTakesUtf8(); })) return 0;
    if (NowMs() - start > Utf8ProbeWaitMs) FuzzFinding("the probe outlasted its limit");
    if (utf8 && input.find("2R") == std::string_view::npos) FuzzFinding("UTF-8 without a report of column 2");
    return 0;
}
