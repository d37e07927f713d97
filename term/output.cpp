// The output path: the sink, the live sink (the caller's line and the local
// window), colours, cursor, bell and clear screen on both sides.
#include "term/output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/colour_order.h"
#include "console/sysop.h"
#include "console/window.h"
#include "door/session.h"
#include "door/session_line.h"
#include "door/status.h"
#include "serial/com.h"
#include "serial/service.h"
#include "term/caller_utf8.h"

namespace {

// A write waits until the bytes already queued plus its own are below this.
constexpr int QueueRoom = 4096;

constexpr int KeepColour = -5;

// Sleeps until the transmit ring can take `length` more bytes with the total
// staying below the limit. A carrier lost meanwhile ends the session, since
// the ring would never drain; nothing wakes the wait when the ring drains, so
// it looks again every service interval.
void WaitForRoom(int length) {
    const int port = SessionPort();
    auto room = [port, length] {
        int queued = 0;
        int sent = 0;
        int16_t status = 0;
        ComQueued(port, queued, sent, status);
        return status != 0 || queued + length < QueueRoom;
    };
    // The usual case takes no wait and no extra look at the carrier (the
    // write has just looked).
    if (room()) return;
    WaitUntil(-1, room, CarrierWatch::Watch, ServiceIntervalMs);
}

void WritePiece(std::string_view piece) {
    WaitForRoom(static_cast<int>(piece.size()));
    int16_t status = 0;
    ComWrite(SessionPort(), piece, status);
    WaitTransmitEmpty();
}

// The caller's line and the active local window.
class LiveSink final : public OutputSink {
public:
    void Caller(std::string_view text) override {
        if (DoorSession.BaudRate == 1) return;
        if (!CarrierPresent()) EndOnCarrierLoss();
        DoorSession.ForcedExit = 0;
        if (text.empty()) return;  // a carrier check only
        std::string utf8;
        if (CallerUtf8) {
            AppendCp437AsUtf8(utf8, text);
            text = utf8;
        }
        // A text of QueueRoom bytes or more could never pass the wait, so it
        // goes out in pieces that can.
        constexpr std::size_t piece = QueueRoom - 1;
        for (std::size_t at = 0; at < text.size(); at += piece)
            WritePiece(text.substr(at, std::min(piece, text.size() - at)));
    }

    void Local(std::string_view text) override {
        int16_t status = 0;
        WinWrite(DoorSession.CurrentWindow, std::string(text), status);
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

// Cursor positioning for ANSI callers. The caller's terminal gets the
// position as asked (rows 24 and 25 reach it); the local main window stops
// at row 23 and column 80, and so do the caller's variables.
void CursorTo(int& row, int& column) {
    if (DoorSession.Graphics != 1) return;
    const std::string sequence = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f";
    if (row > 23) row = 23;
    if (column > 80) column = 80;
    LocalCursorTo(row, column);
    if (DoorSession.BaudRate != 1) SendRemote(sequence);
}

void CursorTo(int&& row, int&& column) { CursorTo(row, column); }

void NewLines(int count) {
    for (int i = 0; i < count; ++i) {
        LocalPrint("", 1);
        SendRemote("\r\n");
    }
}

void RingBell() {
    if (DoorSession.PageBell == -1) ConsoleBell(1);
    SendRemote("\a");
}

void ClearScreen() {
    DoorSession.CurrentWindow = 1;
    // Puts the current colour back on the local window; the caller's
    // terminal keeps its colour across the form feed, so nothing is sent.
    std::string sequence;
    ColorSequence(sequence, static_cast<int>(DoorSession.Foreground),
                  static_cast<int>(DoorSession.Background));
    int16_t status = 0;
    WinClear(1, status);
    if (DoorSession.BaudRate != 1) SendRemote("\f");
    DrawStatusLine();
}
