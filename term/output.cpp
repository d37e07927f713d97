// The output path: the sink, the live sink (the caller's line and the local
// window), colours, cursor, bell and clear screen on both sides.
#include "gatewright/output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/colour_order.h"
#include "console/sysop.h"
#include "console/window.h"
#include "gatewright/session.h"
#include "session/session_line.h"
#include "serial/com.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "serial/ring.h"
#include "term/caller_utf8.h"
#include "term/stalled_output.h"
#include "watch/watch_publisher.h"

namespace {

constexpr int KeepColour = -5;

// Sleeps in the program's wait until the transmit ring can take `piece`
// whole, then queues it. The wait hands the ring to the line and wakes when
// the line takes more. Meanwhile the session goes on being served: a lost
// carrier, signals (in the wait), and the time limit, the idle limit and the
// sysop's F8 (ServeStalledOutput), so a caller who stopped reading cannot
// hold the node. Once the session is ending, the ring is given up at the
// ending's limit and the rest of the output dropped.
void WaitForRoom(std::string_view piece) {
    const int port = SessionPort();
    const int64_t idleDeadline = SessionSecond() + static_cast<int64_t>(DoorSession.IdleTimeout);
    for (;;) {
        if (!CarrierPresent()) EndOnCarrierLoss();
        int16_t status = 0;
        ComWrite(port, piece, status);
        if (status != -8) return;
        const int64_t limit = LineOutputLimit();
        if (limit >= 0 && NowMs() >= limit) {
            DropLineOutput();
            return;
        }
        int64_t wake = limit;
        if (limit < 0) {
            ServeStalledOutput(idleDeadline);
            wake = StalledOutputCheckMs(idleDeadline);
        }
        WaitForEvents(wake);
    }
}

// Queues a text for the caller; the driver sends it when the program next
// waits (or sooner, past its high-water mark).
void QueueForCaller(std::string_view text) {
    // A text longer than the ring goes in pieces the ring can take whole.
    for (std::size_t at = 0; at < text.size() && !LineOutputDropped(); at += RingSize) {
        const std::string_view piece = text.substr(at, RingSize);
        int16_t status = 0;
        ComWrite(SessionPort(), piece, status);
        if (status == -8) WaitForRoom(piece);
    }
}

// The caller's line and the active local window.
class LiveSink final : public OutputSink {
public:
    void Caller(std::string_view text) override {
        if (DoorSession.BaudRate == 1) return;
        if (!CarrierPresent()) EndOnCarrierLoss();
        DoorSession.ForcedExit = 0;
        if (text.empty() || LineOutputDropped()) return;  // a carrier check only
        std::string utf8;
        if (CallerUtf8) {
            AppendCp437AsUtf8(utf8, text);
            text = utf8;
        }
        QueueForCaller(text);
    }

    void Local(std::string_view text) override {
        int16_t status = 0;
        WinWrite(DoorSession.CurrentWindow, text, status);
    }

    void LocalColour(int foreground, int background) override {
        int16_t status = 0;
        WinSetColor(DoorSession.CurrentWindow, ColorAttribute(foreground, background), status);
    }
};

LiveSink liveSink;
OutputSink* currentSink = &liveSink;

}  // namespace

OutputSink& Output() { return *currentSink; }

SinkInUse::SinkInUse(OutputSink& sink) : previous_(currentSink) { currentSink = &sink; }
SinkInUse::~SinkInUse() { currentSink = previous_; }

void ResetOutput() { currentSink = &liveSink; }

bool OutputIsLive() { return currentSink == &liveSink; }

void SendRemote(std::string_view text) { Output().Caller(text); }

void LocalPrint(std::string_view text, int lineEnd) {
    if (lineEnd != 1) {
        Output().Local(text);
        return;
    }
    std::string out(text);
    out += "\r\n";
    Output().Local(out);
}

void LocalColour(double foreground, double background) {
    Output().LocalColour(static_cast<int>(std::lround(foreground)),
                         static_cast<int>(std::lround(background)));
}

int AnsiColorNumber(int colour) {
    if (colour >= 0 && colour <= 7) return 30 + PcToAnsiColour[colour];
    return colour;
}

std::string AnsiColorCode(int foreground, int background) {
    int intensity = 0;
    if (foreground > 7) {
        intensity = 1;
        foreground -= 8;
    }
    return "\x1b[" + std::to_string(intensity) + ";" + std::to_string(AnsiColorNumber(foreground)) +
           ";" + std::to_string(AnsiColorNumber(background) + 10) + "m";
}

void ColorSequence(std::string& out, int foreground, int background) {
    if (foreground == KeepColour) return;
    out = AnsiColorCode(foreground, background);
    LocalColour(foreground, background);
    if (DoorSession.Graphics == 0) out.clear();
    DoorSession.Foreground = static_cast<float>(foreground);
    DoorSession.Background = static_cast<float>(background);
}

void NewLines(int count) {
    for (int i = 0; i < count; ++i) {
        LocalPrint("", 1);
        SendRemote("\r\n");
    }
}

// Watchers hear the caller's bell once: through the console bell when the
// page bell is on, else by itself.
void RingBell() {
    if (DoorSession.PageBell == -1) {
        ConsoleBell(1);
    } else {
        WatchBell();
    }
    SendRemote("\a");
}
