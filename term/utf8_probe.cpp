#include "term/utf8_probe.h"

#include <string>

#include "gatewright/session.h"
#include "session/session_line.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "term/caller_keys.h"
#include "gatewright/output.h"

int ReportedColumn(std::string_view bytes) {
    int column = 0;
    for (size_t start = bytes.find("\x1b["); start != std::string_view::npos;
         start = bytes.find("\x1b[", start + 1)) {
        size_t at = start + 2;
        int numbers[2] = {0, 0};
        int digits[2] = {0, 0};
        for (int n = 0; n < 2; ++n) {
            while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && digits[n] < 4) {
                numbers[n] = numbers[n] * 10 + (bytes[at] - '0');
                ++digits[n];
                ++at;
            }
            if (n == 0 && (at >= bytes.size() || bytes[at] != ';')) break;
            if (n == 0) ++at;
        }
        if (digits[0] > 0 && digits[1] > 0 && at < bytes.size() && bytes[at] == 'R') column = numbers[1];
    }
    return column;
}

bool CallerTerminalTakesUtf8() {
    if (DoorSession.BaudRate == 1 || DoorSession.Graphics != 1) return false;
    // "é" as UTF-8, sent as it is: the caller's character set is not
    // decided yet, so nothing converts it.
    SendRemote("\r\xC3\xA9\x1b[6n");
    const int64_t until = NowMs() + Utf8ProbeWaitMs;
    std::string answer;
    int column = 0;
    // Each pass takes what the ring holds now and sleeps in the wait for
    // more, so a caller who keeps sending ends the probe at its limit too.
    while (column == 0 && NowMs() < until) {
        if (!CarrierPresent()) EndOnCarrierLoss();
        for (int waiting = RemoteCharsWaiting(); waiting > 0; --waiting) answer += RemoteReadChar();
        column = ReportedColumn(answer);
        // Only the tail that may hold the start of a report is kept.
        if (answer.size() > Utf8ProbeKeptBytes) answer.erase(0, answer.size() - Utf8ProbeKeptBytes);
        if (column == 0) WaitForEvents(until);
    }
    SendRemote("\r\x1b[K");
    return column == 2;
}
