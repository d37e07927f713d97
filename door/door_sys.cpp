#include "door/door_sys.h"

#include "door/door_start.h"
#include "door/dropfile_common.h"
#include "door/dropfile_items.h"
#include "gatewright/session.h"
#include "term/status.h"
#include "session/text_helpers.h"
#include "serial/line.h"

namespace {

constexpr int WrittenLines = 31;

// Lines 6 to 9: real BBS packages write "Y" or "N" there, others -1 or 0.
bool IsLetterFlag(const std::string& text) {
    if (text.empty()) return false;
    char c = text[0];
    return c == 'Y' || c == 'y' || c == 'N' || c == 'n';
}

float FlagItem(const DropFileLines& file, int line, std::string_view item) {
    std::string text = TextItem(file, line, item);
    if (IsLetterFlag(text)) return (text[0] == 'Y' || text[0] == 'y') ? -1.0f : 0.0f;
    return FloatItem(file, line, item);
}

// A flag written back in the form its line had: a letter stays a letter.
std::string FlagLine(const DropFileLines& old, int line, std::string_view item, float flag) {
    if (IsLetterFlag(TextItem(old, line, item))) return TextLine(flag != 0 ? "Y" : "N");
    return NumberLine(flag);
}

}  // namespace

void ReadDoorSys(const std::string& irqText, const std::string& addressText) {
    StartDropFileRead();
    ReadDropFileItems([] {
        DoorSessionRecord& s = DoorSession;
        DropFileLines file = ReadDropFileLines(s.DropFilePath);

        // Port "COMn:": n is the port; COM0 is a local session.
        std::string port = TextItem(file, 1, "port");
        int32_t speed = Int32Item(file, 2, "speed");
        s.CommPort = port.size() >= 4 ? static_cast<float>(LeadingNumber(port.substr(3, 1))) : 0;
        bool local = SessionRunsLocal(port.compare(0, 4, "COM0") == 0);
        if (port.compare(0, 4, "COM0") == 0) s.CommPort = 0;
        s.BaudRate = local ? 1 : RemoteSpeed(speed);
        s.DataBits = FloatItem(file, 3, "data bits");
        DoorStart.DataBitsLine = 3;
        s.Node = NodeItem(file, 4, FloatItem(file, 4, "node"));
        // A locked port speed: the session counts 19200 whatever the caller
        // connected at, and the device keeps the speed the BBS locked it at.
        if (TrimRight(TextItem(file, 5, "speed locked")) == "Y" && s.BaudRate != 1) {
            s.BaudRate = 19200;
            CallerLine.KeepSpeed = true;
        }

        s.DisplayFlag = FlagItem(file, 6, "display");
        s.PrinterFlag = FlagItem(file, 7, "printer");
        s.PageBell = FlagItem(file, 8, "page bell");
        s.CallerAlarm = FlagItem(file, 9, "caller alarm");
        s.CallerName = TrimRight(TextItem(file, 10, "caller's name"));
        s.City = LineItem(file, 11, "city");
        s.HomePhone = TextItem(file, 12, "home phone");
        s.DataPhone = TextItem(file, 13, "data phone");
        s.Password = TextItem(file, 14, "password");
        s.SecurityLevel = Int16Item(file, 15, "security level");
        s.TimesOn = Int16Item(file, 16, "times on");
        s.LastDateOn = TextItem(file, 17, "last date on");
        DoubleItem(file, 18, "seconds left");
        s.MinutesAllowed = FloatItem(file, 19, "minutes left");
        s.Graphics = TrimRight(TextItem(file, 20, "graphics")) == "GR" ? 1 : 0;
        s.PageLength = Int16Item(file, 21, "page length");
        s.ExpertMode = TextItem(file, 22, "expert mode");
        s.Conferences = TextItem(file, 23, "conferences");
        s.Conference = Int16Item(file, 24, "conference");
        s.ExpirationDate = TextItem(file, 25, "expiration date");
        s.UserRecord = FloatItem(file, 26, "user record");
        s.Protocol = TextItem(file, 27, "protocol");
        s.UploadCount = Int16Item(file, 28, "uploads");
        s.DownloadCount = Int16Item(file, 29, "downloads");
        s.DownloadBytes = DoubleItem(file, 30, "download K today");
        s.ByteLimit = DoubleItem(file, 31, "download limit K");
    });
    SplitCallerName();
    OpenLineAndStartClock(irqText, addressText);
    FinishDropFileRead();
}

void WriteDoorSys() {
    WriteDropFileSafely([] {
        DoorSessionRecord& s = DoorSession;
        DropFileLines old = ReadDropFileLines(s.DropFilePath);
        std::string port = TextItem(old, 1, "port");
        int32_t speed = Int32Item(old, 2, "speed");
        s.DataBits = FloatItem(old, 3, "data bits");
        TextItem(old, 4, "node");
        std::string locked = TextItem(old, 5, "speed locked");
        float left = MinutesLeftNow();

        std::string out;
        out += TextLine(port);
        out += NumberLine(speed);
        out += NumberLine(s.DataBits);
        out += NumberLine(s.Node);
        out += TextLine(locked);
        out += FlagLine(old, 6, "display", s.DisplayFlag);
        out += FlagLine(old, 7, "printer", s.PrinterFlag);
        out += FlagLine(old, 8, "page bell", s.PageBell);
        out += FlagLine(old, 9, "caller alarm", s.CallerAlarm);
        out += TextLine(s.CallerName);
        out += TextLine(s.City.str());
        out += TextLine(s.HomePhone.str());
        out += TextLine(s.DataPhone.str());
        out += TextLine(s.Password.str());
        out += NumberLine(s.SecurityLevel);
        out += NumberLine(s.TimesOn);
        out += TextLine(s.LastDateOn.str());
        out += NumberLine(left * 60);
        out += NumberLine(left);
        // Graphics: "GR" for ANSI and AVATAR callers, otherwise by the data bits.
        out += TextLine(s.Graphics == 1 || s.Graphics == 2 ? "GR" : s.DataBits == 7 ? "7E" : "NG");
        out += NumberLine(s.PageLength);
        out += TextLine(s.ExpertMode.str());
        out += TextLine(s.Conferences.str());
        out += NumberLine(s.Conference);
        out += TextLine(s.ExpirationDate.str());
        out += NumberLine(s.UserRecord);
        out += TextLine(s.Protocol.str());
        out += NumberLine(s.UploadCount);
        out += NumberLine(s.DownloadCount);
        out += NumberLine(s.DownloadBytes);
        out += NumberLine(s.ByteLimit);
        out += old.BytesAfterLine(WrittenLines);
        ReplaceDropFile(s.DropFilePath, out);
    });
}
