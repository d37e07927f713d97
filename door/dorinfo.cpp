#include "door/dorinfo.h"

#include <cstddef>

#include "door/door_start.h"
#include "door/dropfile_common.h"
#include "door/dropfile_items.h"
#include "gatewright/session.h"
#include "term/status.h"
#include "session/text_helpers.h"

namespace {

constexpr int WrittenLines = 12;

// Line 5: the speed, then "BAUD" (or "BAUD-R" on error-corrected calls),
// parity, data bits and stop bits separated by commas, as in
// "38400 BAUD,N,8,1". The data bits are the third comma field after the
// first blank; a line that is only a number has 8.
float DataBitsOfSettings(const DropFileLines& file) {
    const std::string& settings = LineItem(file, 5, "speed");
    std::size_t blank = settings.find(' ');
    if (blank == std::string::npos) return 8;
    std::string rest = settings.substr(blank + 1);
    std::size_t first = rest.find(',');
    if (first == std::string::npos) return 8;
    std::size_t second = rest.find(',', first + 1);
    if (second == std::string::npos) return 8;
    std::size_t third = rest.find(',', second + 1);
    std::string field = rest.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    float bits = FloatOfItem(file, 5, "speed", LeadingNumber(field));
    return bits > 0 ? bits : 8;
}

}  // namespace

void ReadDorInfo(const std::string& irqText, const std::string& addressText) {
    StartDropFileRead();
    ReadDropFileItems([] {
        DoorSessionRecord& s = DoorSession;
        DropFileLines file = ReadDropFileLines(s.DropFilePath);
        LineItem(file, 1, "BBS name");
        LineItem(file, 2, "sysop's first name");
        LineItem(file, 3, "sysop's last name");
        // Port "COMn": n, the fourth character, is the port.
        const std::string& port = LineItem(file, 4, "port");
        s.CommPort = port.size() >= 4 ? static_cast<float>(LeadingNumber(port.substr(3, 1))) : 0;
        int32_t speed = Int32Item(file, 5, "speed");
        s.DataBits = DataBitsOfSettings(file);
        DoorStart.DataBitsLine = 5;
        // Read by the rule the write-back uses, so a file taken is one that
        // can be written back.
        FloatItem(file, 6, "line 6");
        s.FirstName = LineItem(file, 7, "first name");
        s.LastName = LineItem(file, 8, "last name");
        s.City = LineItem(file, 9, "city");
        s.Graphics = FloatItem(file, 10, "graphics");
        s.SecurityLevel = Int16Item(file, 11, "security level");
        s.MinutesAllowed = FloatItem(file, 12, "minutes left");
        // An empty last name leaves no blank at the end of the full name.
        s.CallerName = TrimRight(s.FirstName + " " + s.LastName);
        // Speed 0 is a local session.
        if (SessionRunsLocal(speed == 0)) {
            s.BaudRate = 1;
            s.CommPort = 0;
        } else {
            s.BaudRate = RemoteSpeed(speed);
        }
    });
    OpenLineAndStartClock(irqText, addressText);
    DoorSession.PageBell = 0;
    DoorSession.CallerAlarm = 0;
    DoorSession.Node = 1;
    FinishDropFileRead();
}

void WriteDorInfo() {
    WriteDropFileSafely([] {
        DoorSessionRecord& s = DoorSession;
        DropFileLines old = ReadDropFileLines(s.DropFilePath);
        std::string out;
        for (int line = 1; line <= 5; ++line) out += TextLine(LineItem(old, line, "line " + std::to_string(line)));
        float line6 = FloatItem(old, 6, "line 6");
        s.FirstName = LineItem(old, 7, "first name");
        std::string lastName = LineItem(old, 8, "last name");
        LineItem(old, 9, "city");
        s.Graphics = FloatItem(old, 10, "graphics");

        out += NumberLine(line6);
        out += TextLine(s.FirstName);
        out += TextLine(lastName);
        out += TextLine(s.City.str());
        out += NumberLine(s.Graphics);
        out += NumberLine(s.SecurityLevel);
        out += NumberLine(MinutesLeftNow());
        out += old.BytesAfterLine(WrittenLines);
        ReplaceDropFile(s.DropFilePath, out);
    });
}
