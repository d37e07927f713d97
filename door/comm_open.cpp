// Opening the caller's line as the session record says.
#include "door/comm_open.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "door/door_start.h"
#include "door/startup_messages.h"
#include "gatewright/session.h"
#include "serial/com.h"
#include "serial/line.h"
#include "serial/port_table.h"
#include "session/number_text.h"
#include "session/session_line.h"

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
        case -9: return ComOpenFailure().Text();
        default: return file + ": the line's settings";
    }
}

}  // namespace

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
