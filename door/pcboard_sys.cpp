#include "door/pcboard_sys.h"

#include <cmath>

#include "door/dropfile_common.h"
#include "door/dropfile_items.h"
#include "gatewright/session.h"
#include "term/status.h"
#include "session/text_helpers.h"

namespace {

constexpr std::size_t RecordSize = 128;

// The whole file, checked to hold at least the record.
std::string ReadPcboardFile(const std::string& path) {
    std::string bytes = ReadDropFileBytes(path);
    if (bytes.size() < RecordSize) {
        throw DropFileError{"Drop file ( " + path + " ) is " + std::to_string(bytes.size()) +
                            " bytes long, shorter than its 128-byte record!"};
    }
    return bytes;
}

// A text field without its trailing blanks and NULs (one BBS pads with NULs).
std::string TextField(const std::string& record, std::size_t offset, std::size_t width) {
    return TrimRight(std::string_view(record).substr(offset, width), true);
}

float NumberField(const std::string& record, std::size_t offset, std::size_t width) {
    return static_cast<float>(GetNumberText(record, offset, width));
}

// The four on/off flags, each a two-character number text.
void ReadFlags(const std::string& record) {
    DoorSession.DisplayFlag = NumberField(record, 0, 2);
    DoorSession.PrinterFlag = NumberField(record, 2, 2);
    DoorSession.PageBell = NumberField(record, 4, 2);
    DoorSession.CallerAlarm = NumberField(record, 6, 2);
}

void WriteFlags(std::string& record) {
    PutText(record, 4, 2, FlagForm(DoorSession.PageBell));
    PutText(record, 6, 2, FlagForm(DoorSession.CallerAlarm));
    PutText(record, 0, 2, FlagForm(DoorSession.DisplayFlag));
    PutText(record, 2, 2, FlagForm(DoorSession.PrinterFlag));
}

// The sysop's request at offset 8: "N" (the node after this call), "X"
// (exit to DOS after this call), read by the field's first character.
void ReadSysopFlags(const std::string& record) {
    if (record[8] == 'N') DoorSession.SysopNext = -1;
    if (record[8] == 'X') DoorSession.ExitToDos = -1;
}

// "X" wins over "N" when the sysop set both; a blank when neither.
char SysopFlagCharacter() {
    char flag = ' ';
    if (DoorSession.SysopNext == -1) flag = 'N';
    if (DoorSession.ExitToDos == -1) flag = 'X';
    return flag;
}

// The caller's name from its text field, trailing blanks and NULs gone,
// split into first and last name.
void TakeCallerName(const std::string& record, std::size_t offset, std::size_t width) {
    DoorSession.CallerName = TextField(record, offset, width);
    SplitCallerName();
}

}  // namespace

void ReadPcboardSys(const std::string& irqText, const std::string& addressText) {
    StartDropFileRead();
    std::string record;
    int32_t speed = 0;
    ReadDropFileItems([&] {
        const std::string& path = DoorSession.DropFilePath;
        record = ReadPcboardFile(path);
        // Speed: the port speed, or the connect speed when the port speed is
        // 0; a connect speed starting with "L" is a local session.
        speed = Int32Field(path, record, 13, 5, "port speed");
        if (speed == 0) speed = Int32Field(path, record, 18, 5, "connect speed");
    });
    DoorSession.BaudRate = SessionRunsLocal(record[18] == 'L') ? 1 : RemoteSpeed(speed);

    DoorSession.Password = std::string_view(record).substr(40, 12);
    DoorSession.MessagePointer = GetInt32(record, 121);
    DoorSession.ByteLimit = GetInt16(record, 63);
    DoorSession.UserRecord = GetInt16(record, 23);
    // A NUL port digit stands for none, as a blank does.
    char digit = record[125] == '\0' ? ' ' : record[125];
    DoorSession.CommPortName = std::string("COM") + digit + ":";
    TakeCallerName(record, 84, 25);

    DoorSession.Graphics = 0;
    if (record[11] == 'Y') DoorSession.Graphics = 1;
    if (record[11] == '7') DoorSession.DataBits = 7;
    DoorSession.MinutesAllowed = GetInt16(record, 109);

    // Port: COM1 is port 1, every other port is taken as port 2; no port
    // (digit 0 or blank) is a local session.
    DoorSession.CommPort = DoorSession.CommPortName == "COM1:" ? 1 : 2;
    if (DoorSession.CommPortName == "COM0:" || DoorSession.CommPortName == "COM :") {
        DoorSession.CommPort = 0;
        if (SessionRunsLocal(true)) DoorSession.BaudRate = 1;
    }

    OpenLineAndStartClock(irqText, addressText);
    ReadFlags(record);
    ReadSysopFlags(record);
    DoorSession.Node = static_cast<unsigned char>(record[111]);
    FinishDropFileRead();
}

void ReadPcboardSys12(const std::string& irqText, const std::string& addressText) {
    StartDropFileRead();
    std::string record;
    float secondsLeft = 0;
    int32_t speed = 0;
    ReadDropFileItems([&] {
        record = ReadPcboardFile(DoorSession.DropFilePath);
        speed = Int32Field(DoorSession.DropFilePath, record, 10, 4, "speed");
        secondsLeft = GetFloat32(record, 76);
        if (!std::isfinite(secondsLeft)) {
            throw DropFileError{"Drop file ( " + DoorSession.DropFilePath +
                                " ) offset 76 (seconds left) holds no number!"};
        }
    });

    DoorSession.BaudRate = SessionRunsLocal(record[10] == 'L') ? 1 : RemoteSpeed(speed);
    TakeCallerName(record, 14, 27);
    // Graphics: the two-character field holds "Y" or the number -1 when on.
    DoorSession.Graphics =
        (TextField(record, 56, 2) == "Y" || GetNumberText(record, 56, 2) == -1) ? 1 : 0;
    DoorSession.UserRecord = GetInt16(record, 70);
    DoorSession.MinutesAllowed = std::floor(secondsLeft / 60);

    // The port comes from the kind the command line or the file name chose.
    bool secondPort = DoorSession.DropFileType == "PCB122";
    DoorSession.CommPortName = secondPort ? "COM2:" : "COM1:";
    DoorSession.CommPort = secondPort ? 2 : 1;

    OpenLineAndStartClock(irqText, addressText);
    ReadFlags(record);
    ReadSysopFlags(record);
    FinishDropFileRead();
}

void WritePcboardSys() {
    WriteDropFileSafely([] {
        const std::string& path = DoorSession.DropFilePath;
        std::string bytes = ReadPcboardFile(path);
        PutInt32(bytes, 121, DoorSession.MessagePointer);
        WriteFlags(bytes);
        bytes[8] = SysopFlagCharacter();
        // The minutes the door added (sysop chat) go onto the BBS's own count.
        double minutes = std::nearbyint(GetInt16(bytes, 78) + static_cast<double>(DoorSession.AddedMinutes));
        if (minutes > 32767) minutes = 32767;
        if (minutes < -32768) minutes = -32768;
        PutInt16(bytes, 78, static_cast<int16_t>(minutes));
        PutText(bytes, 40, 12, DoorSession.Password.str());
        ReplaceDropFile(path, bytes);
    });
}

void WritePcboardSys12() {
    WriteDropFileSafely([] {
        const std::string& path = DoorSession.DropFilePath;
        std::string bytes = ReadPcboardFile(path);
        WriteFlags(bytes);
        PutText(bytes, 8, 2, std::string(1, SysopFlagCharacter()));
        // The minutes the door added (sysop chat) moved the log-off minute on,
        // so the minutes left already hold them; they are not added twice.
        float left = MinutesLeftNow();
        if (left <= 0) left = 0;
        DoorSession.MinutesLeft = left;
        PutFloat32(bytes, 76, left * 60);
        ReplaceDropFile(path, bytes);
    });
}
