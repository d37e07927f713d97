#include "door/callinfo_bbs.h"

#include "door/dropfile_common.h"
#include "door/dropfile_items.h"
#include "session/number_text.h"
#include "gatewright/session.h"
#include "term/status.h"
#include "session/text_helpers.h"

namespace {

constexpr int WrittenLines = 29;

// The speed code of line 2. Codes 4 and 6 are what the packages writing
// them mean; a code not in the table is taken as 38400.
int32_t SpeedOfCode(int32_t code) {
    switch (code) {
        case 0: return 2400;
        case 1: return 300;
        case 2: return 1200;
        case 3: return 9600;
        case 4: return 19200;
        case 6: return 38400;
        default: return 38400;
    }
}

std::string TextWord(const DropFileLines& file, int line, std::string_view item) {
    return TrimRight(TextItem(file, line, item));
}

}  // namespace

void ReadCallInfo(const std::string& irqText, const std::string& addressText) {
    StartDropFileRead();
    ReadDropFileItems([] {
        DoorSessionRecord& s = DoorSession;
        DropFileLines file = ReadDropFileLines(s.DropFilePath);
        s.CallerName = TrimRight(TextItem(file, 1, "caller's name"));
        s.BaudRate = SpeedOfCode(Int32Item(file, 2, "speed code"));
        s.City = LineItem(file, 3, "city");
        s.SecurityLevel = Int16Item(file, 4, "security level");
        s.MinutesAllowed = FloatItem(file, 5, "minutes left");
        s.Graphics = TextWord(file, 6, "graphics") == "COLOR" ? 1 : 0;
        s.Password = TextItem(file, 7, "password");
        s.UserRecord = FloatItem(file, 8, "user record");
        s.CallInfoLine9 = Int16Item(file, 9, "line 9");
        s.CallInfoLine10 = TextItem(file, 10, "line 10");
        s.LogonTime = TextItem(file, 11, "log-on time");
        s.Conferences = TextItem(file, 12, "conferences");
        s.CallInfoLine13 = Int16Item(file, 13, "line 13");
        s.CallInfoLine14 = DoubleItem(file, 14, "line 14");
        s.ByteLimit = DoubleItem(file, 15, "download limit");
        s.DownloadBytes = DoubleItem(file, 16, "downloaded today");
        s.HomePhone = TextItem(file, 17, "home phone");
        s.LastDateOn = TextItem(file, 18, "last date on");
        s.ExpertMode = TextWord(file, 19, "expert mode") == "NOVICE" ? "N" : "Y";
        s.Protocol = TextItem(file, 20, "protocol");
        s.CallInfoLine21 = TextItem(file, 21, "line 21");
        s.TimesOn = Int16Item(file, 22, "times on");
        s.PageLength = Int16Item(file, 23, "page length");
        s.CallInfoLine24 = Int16Item(file, 24, "line 24");
        s.UploadCount = Int16Item(file, 25, "uploads");
        s.DownloadCount = Int16Item(file, 26, "downloads");
        // "7" and also "7  { Databits }": the first non-blank character counts.
        std::string dataBits = TextItem(file, 27, "data bits");
        s.DataBits = !dataBits.empty() && dataBits[0] == '7' ? 7 : 8;
        bool local = TextWord(file, 28, "local or remote") == "LOCAL";
        // Port "COMn": n, the last character, is the port.
        std::string port = TextWord(file, 29, "port");
        s.CommPort = port.empty() ? 0 : static_cast<float>(LeadingNumber(port.substr(port.size() - 1)));
        if (SessionRunsLocal(local)) {
            s.BaudRate = 1;
            s.CommPort = 0;
        }
        DropFiles.CallerWasRemote = s.BaudRate != 1;
    });
    SplitCallerName();
    OpenLineAndStartClock(irqText, addressText);
    DoorSession.PageBell = 0;
    DoorSession.CallerAlarm = 0;
    DoorSession.Node = 1;
    FinishDropFileRead();
}

void WriteCallInfo() {
    // A carrier lost during the session sets BaudRate to 1; the caller was
    // remote all the same.
    const bool remote = DropFiles.CallerWasRemote || DoorSession.BaudRate != 1;
    WriteDropFileSafely([remote] {
        const DoorSessionRecord& s = DoorSession;
        DropFileLines old = ReadDropFileLines(s.DropFilePath);
        for (int line = 1; line <= 7; ++line) LineItem(old, line, "line " + std::to_string(line));
        int32_t speedCode = Int32Item(old, 2, "speed code");

        std::string out;
        out += TextLine(s.CallerName);
        out += NumberLine(speedCode);
        out += TextLine(s.City.str());
        out += NumberLine(s.SecurityLevel);
        out += NumberLine(MinutesLeftNow());
        out += TextLine(s.Graphics == 1 ? "COLOR" : "MONO");
        out += TextLine(s.Password.str());
        out += NumberLine(s.UserRecord);
        out += NumberLine(s.CallInfoLine9);
        out += TextLine(s.CallInfoLine10.str());
        out += TextLine(s.LogonTime.str());
        out += TextLine(s.Conferences.str());
        out += NumberLine(s.CallInfoLine13);
        out += NumberLine(s.CallInfoLine14);
        out += NumberLine(s.ByteLimit);
        out += NumberLine(s.DownloadBytes);
        out += TextLine(s.HomePhone.str());
        out += TextLine(s.LastDateOn.str());
        out += TextLine(s.ExpertMode == "N" ? "NOVICE" : "EXPERT");
        out += TextLine(s.Protocol.str());
        out += TextLine(s.CallInfoLine21.str());
        out += NumberLine(s.TimesOn);
        out += NumberLine(s.PageLength);
        out += NumberLine(s.CallInfoLine24);
        out += NumberLine(s.UploadCount);
        out += NumberLine(s.DownloadCount);
        out += TextLine(" " + BareNumber(s.DataBits, 7));
        out += TextLine(remote ? "REMOTE" : "LOCAL");
        out += TextLine("COM" + BareNumber(s.CommPort, 7));
        out += old.BytesAfterLine(WrittenLines);
        ReplaceDropFile(s.DropFilePath, out);
    });
}
