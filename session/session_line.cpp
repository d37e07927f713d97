// The session's use of the caller's line.
#include "door/session_line.h"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "door/doorclose.h"
#include "door/dooropen.h"
#include "gatewright/failure_report.h"
#include "door/number_text.h"
#include "gatewright/session.h"
#include "door/startup_messages.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "serial/com.h"
#include "serial/line.h"
#include "serial/port_table.h"
#include "gatewright/output.h"

namespace {

// The numeric value of a text the way the BASIC of the door reads it:
// leading blanks skipped, "&H" for hexadecimal, digits up to the first
// other character, 0 when there are none.
long NumericValue(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    int base = 10;
    if (text.substr(at, 2) == "&H" || text.substr(at, 2) == "&h") {
        base = 16;
        at += 2;
    }
    bool negative = false;
    if (base == 10 && at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    long value = 0;
    for (; at < text.size(); ++at) {
        int c = static_cast<unsigned char>(text[at]);
        int digit = std::isdigit(c) ? c - '0' : (base == 16 && std::isxdigit(c)) ? std::toupper(c) - 'A' + 10 : -1;
        if (digit < 0) break;
        value = value * base + digit;
        if (value > 0xFFFFFF) break;
    }
    return negative ? -value : value;
}

// The text from its n-th character (1-based) on.
std::string_view From(const std::string& text, size_t n) {
    return text.size() >= n ? std::string_view(text).substr(n - 1) : std::string_view();
}

// What in the drop file (or on the line) kept the port from opening with
// status `status`.
std::string OpeningProblem(int status) {
    const std::string file = "Drop file ( " + DoorSession.DropFilePath + " )";
    long bits = std::lround(DoorSession.DataBits);
    if ((status == -3 || status == -4 || status == -5) && bits != 7 && bits != 8) {
        std::string where = file;
        if (DoorStart.DataBitsLine > 0) where += " line " + std::to_string(DoorStart.DataBitsLine);
        return where + ": data bits " + BareNumber(DoorSession.DataBits, 7) + ", the line takes 7 or 8";
    }
    switch (status) {
        case -1: return file + ": port " + BareNumber(DoorSession.CommPort, 7) + ", not 1 to 16";
        case -2: return file + ": speed " + std::to_string(DoorSession.BaudRate) + ", not a speed the line takes";
        case -9: return ComOpenProblem();
        default: return file + ": the line's settings";
    }
}

}  // namespace

int SpeedCodeOf(int32_t baudRate) {
    switch (baudRate) {
        case 38400: return -384;
        case 57600: return -576;
        case 76800: return -768;
        case 115200: return -1152;
        default: return static_cast<int16_t>(baudRate & 0xFFFF);
    }
}

void CommOpen(const std::string& irqText, const std::string& addressText) {
    if (DoorSession.BaudRate == 1) return;
    int port = SessionPort();

    long irq = irqText.empty() ? 0 : NumericValue(From(irqText, 5));
    long address = addressText.empty() ? 0 : NumericValue(From(addressText, 6));
    int16_t status = 0;
    if (irq != 0 && address != 0) {
        ComSetPort(port, static_cast<unsigned>(address), static_cast<int>(irq), status);
        if (status != 0)
            EndStartupWithLines({"Not able to set new IRQ and Address",
                                 irqText + " " + addressText + ": error " + std::to_string(status) +
                                     (status == -14 ? ", the IRQ is above 15" : ", the port is not 1 to 16")},
                                KeepCurrentColour);
    }

    int speedCode = SpeedCodeOf(DoorSession.BaudRate);
    // A line without a rate of its own (a pseudo-terminal, a socket,
    // standard input and output) opens at any speed the drop file names.
    if (CallerLineIgnoresSpeed() && SpeedDivisor(speedCode) == 0) speedCode = -384;

    int parity = 0, stopBits = 0, dataBits = 0;
    long bits = std::lround(DoorSession.DataBits);
    if (bits == 7) {
        parity = 2;
        stopBits = 1;
        dataBits = 7;
    } else if (bits == 8) {
        stopBits = 1;
        dataBits = 8;
    }
    ComOpen(port, speedCode, parity, stopBits, dataBits, status);
    if (status != 0) {
        EndStartupWithLines({"Error " + std::to_string(status) + " opening comm port", OpeningProblem(status)}, 12);
    }
}

int SessionPort() {
    long port = std::lround(DoorSession.CommPort);
    if (CallerLineIsNamed() && (port < 1 || port > 16)) return 1;
    return static_cast<int>(port);
}

int CarrierPresent() {
    if (DoorSession.BaudRate == 1) return 1;
    int bits[8];
    int16_t status = 0;
    ComModemBits(SessionPort(), bits, status);
    return bits[0];
}

namespace {

struct LineEndingState {
    int64_t LimitMs = -1;
    bool Dropped = false;
    int32_t CarrierLostAt = 0;  // the line's speed when the caller hung up
} ending;

}  // namespace

void BeginLineEnding() {
    if (ending.LimitMs < 0) ending.LimitMs = NowMs() + EndingOutputMs;
}

int64_t LineOutputLimit() { return ending.LimitMs; }

void DropLineOutput() {
    ending.Dropped = true;
    ComDropTransmit(SessionPort());
}

bool LineOutputDropped() { return ending.Dropped; }

void ResetLineEnding() { ending = LineEndingState{}; }

void WaitTransmitEmpty() {
    if (DoorSession.BaudRate == 1 || ending.Dropped) return;
    const int port = SessionPort();
    auto drained = [port] {
        int queued = 0, sent = 0;
        int16_t status = 0;
        ComQueued(port, queued, sent, status);
        if (status != 0 || queued == 0) return true;
        if (CarrierPresent() == 0) {
            ComDropTransmit(port);
            return true;
        }
        return false;
    };
    if (!WaitUntil(ending.LimitMs, drained, CarrierWatch::Ignore)) DropLineOutput();
}

int32_t CarrierLostSpeed() { return ending.CarrierLostAt; }

void EndOnCarrierLoss() {
    LocalColour(12, 0);
    // Both rows cleared to their ends (the window takes ANSI), so no tail of
    // an older message stands after the words.
    LocalPrint("\x1b[K", 1);
    LocalPrint("Carrier Dropped...\x1b[K", 1);
    DoorSession.ForcedExit = 1;
    if (DoorSession.BaudRate != 1) ending.CarrierLostAt = DoorSession.BaudRate;
    DoorSession.BaudRate = 1;
    DoorClose();
}

bool WaitUntil(int64_t deadlineMs, const std::function<bool()>& ready, CarrierWatch watch,
               int64_t stepMs) {
    for (;;) {
        if (watch == CarrierWatch::Watch && !CarrierPresent()) EndOnCarrierLoss();
        if (ready()) return true;
        const int64_t now = NowMs();
        if (deadlineMs >= 0 && now >= deadlineMs) return false;
        int64_t wake = deadlineMs;
        if (stepMs > 0) wake = deadlineMs < 0 ? now + stepMs : std::min(now + stepMs, deadlineMs);
        WaitForEvents(wake);
    }
}
