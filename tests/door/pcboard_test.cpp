// PCBOARD.SYS in the PCBoard 14 and PCBoard 12 layouts: what the readers
// take from the 128-byte record, and the write-back byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "door/doorclose.h"
#include "door/dropfiles.h"
#include "door/pcboard_sys.h"
#include "gatewright/session.h"
#include "dropfile_fixture.h"
#include "harness/case_name.h"
#include "gatewright/testkit/door_process.h"

namespace {

// Bytes no field names hold letters, so a write-back that touched them
// would show.
std::string Filler(std::size_t size) {
    std::string bytes(size, ' ');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

void Put(std::string& record, std::size_t offset, std::string_view text) {
    record.replace(offset, text.size(), text);
}
void Put16(std::string& record, std::size_t offset, int16_t value) {
    Put(record, offset, std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)});
}

// A PCBoard 14 record; every field can be changed before Bytes().
struct Pcb14 {
    std::string display = "-1", printer = "0 ", pageBell = "-1", alarm = "0 ";
    char sysop = ' ';
    char graphics = 'Y';
    std::string portSpeed = "19200", connectSpeed = "14400";
    int16_t userRecord = 417;
    std::string password = "OPEN SESAME ";
    int16_t byteLimit = 2048;
    int16_t addedAt78 = 5;
    std::string name = "JANE Q PUBLIC            ";
    int16_t minutes = 45;
    unsigned char node = 3;
    std::string messagePointer = std::string("\x40\xE2\x01\x00", 4);  // 123456
    char port = '1';
    std::string tail = "BYTES PAST THE RECORD\r\n";

    std::string Bytes() const {
        std::string r = Filler(128);
        Put(r, 0, display);
        Put(r, 2, printer);
        Put(r, 4, pageBell);
        Put(r, 6, alarm);
        r[8] = sysop;
        r[11] = graphics;
        Put(r, 13, portSpeed);
        Put(r, 18, connectSpeed);
        Put16(r, 23, userRecord);
        Put(r, 40, password);
        Put16(r, 63, byteLimit);
        Put16(r, 78, addedAt78);
        Put(r, 84, name);
        Put16(r, 109, minutes);
        r[111] = static_cast<char>(node);
        Put(r, 121, messagePointer);
        r[125] = port;
        return r + tail;
    }
};

// A PCBoard 12 record.
struct Pcb12 {
    std::string display = " 0", printer = "-1", pageBell = " 0", alarm = "-1";
    std::string sysop = "  ";
    std::string speed = "9600";
    std::string name = "ALEX RIVERA                ";
    std::string graphics = "Y ";
    int16_t userRecord = 88;
    float secondsLeft = 2730;  // 45 minutes and a half

    std::string Bytes() const {
        std::string r = Filler(128);
        Put(r, 0, display);
        Put(r, 2, printer);
        Put(r, 4, pageBell);
        Put(r, 6, alarm);
        Put(r, 8, sysop);
        Put(r, 10, speed);
        Put(r, 14, name);
        Put(r, 56, graphics);
        Put16(r, 70, userRecord);
        char bits[4];
        std::memcpy(bits, &secondsLeft, 4);
        Put(r, 76, std::string_view(bits, 4));
        return r;
    }
};

class PcboardSys : public DropFileTest {};

TEST_F(PcboardSys, RemoteCallerFillsTheSession) {
    UseCallerTerminal();
    PutDropFile("PCBOARD.SYS", Pcb14{}.Bytes());
    ReadPcboardSys("", "");
    const DoorSessionRecord& s = DoorSession;
    EXPECT_EQ(s.BaudRate, 19200);  // the port speed, not the connect speed
    EXPECT_EQ(s.CommPortName, "COM1:");
    EXPECT_EQ(s.CommPort, 1);
    EXPECT_EQ(s.Graphics, 1);
    EXPECT_EQ(s.DataBits, 8);
    EXPECT_EQ(s.CallerName, "JANE Q PUBLIC");
    EXPECT_EQ(s.FirstName, "JANE");
    EXPECT_EQ(s.LastName, "Q PUBLIC");
    EXPECT_EQ(s.Password.str(), "OPEN SESAME ");
    EXPECT_EQ(s.MessagePointer, 123456);
    EXPECT_EQ(s.ByteLimit, 2048);
    EXPECT_EQ(s.UserRecord, 417);
    EXPECT_EQ(s.MinutesAllowed, 45);
    EXPECT_EQ(s.LogoffMinute, 12 * 60 + 45);
    EXPECT_EQ(s.MinutesLeft, 45);
    EXPECT_EQ(s.DoorStartTime, "12:00");
    EXPECT_EQ(s.DisplayFlag, -1);
    EXPECT_EQ(s.PrinterFlag, 0);
    EXPECT_EQ(s.PageBell, -1);
    EXPECT_EQ(s.CallerAlarm, 0);
    EXPECT_EQ(s.SysopNext, 0);
    EXPECT_EQ(s.ExitToDos, 0);
    EXPECT_EQ(s.Node, 3);
    EXPECT_EQ(s.SysopName, "Morgan Vale");
    EXPECT_EQ(s.Foreground, 7);
    EXPECT_EQ(s.LocalEchoOff, 0);
}

struct SpeedPortAndNameRulesCase {
    const char* what;
    void (*change)(Pcb14&);
    int32_t baudRate;
    float commPort, graphics, dataBits, sysopNext, exitToDos;
    std::string callerName, firstName, lastName;
};
const SpeedPortAndNameRulesCase SpeedPortAndNameRulesCases[] = {
    {"Local at 18, port speed 0", [](Pcb14& f) { f.portSpeed = "    0"; f.connectSpeed = "Local"; },
     1, 1, 1, 8, 0, 0, "JANE Q PUBLIC", "JANE", "Q PUBLIC"},
    {"port speed 0: the connect speed", [](Pcb14& f) { f.portSpeed = "0    "; f.connectSpeed = " 2400"; },
     2400, 1, 1, 8, 0, 0, "JANE Q PUBLIC", "JANE", "Q PUBLIC"},
    {"locked port speed, Local still wins", [](Pcb14& f) { f.connectSpeed = "Local"; },
     1, 1, 1, 8, 0, 0, "JANE Q PUBLIC", "JANE", "Q PUBLIC"},
    {"port digit 3 is port 2", [](Pcb14& f) { f.port = '3'; },
     19200, 2, 1, 8, 0, 0, "JANE Q PUBLIC", "JANE", "Q PUBLIC"},
    {"port digit 0 is local", [](Pcb14& f) { f.port = '0'; },
     1, 0, 1, 8, 0, 0, "JANE Q PUBLIC", "JANE", "Q PUBLIC"},
    {"a blank port digit is local", [](Pcb14& f) { f.port = ' '; },
     1, 0, 1, 8, 0, 0, "JANE Q PUBLIC", "JANE", "Q PUBLIC"},
    {"a NUL port digit is local", [](Pcb14& f) { f.port = '\0'; },
     1, 0, 1, 8, 0, 0, "JANE Q PUBLIC", "JANE", "Q PUBLIC"},
    {"graphics 7: plain text on 7 data bits", [](Pcb14& f) { f.graphics = '7'; },
     19200, 1, 0, 7, 0, 0, "JANE Q PUBLIC", "JANE", "Q PUBLIC"},
    {"graphics N", [](Pcb14& f) { f.graphics = 'N'; },
     19200, 1, 0, 8, 0, 0, "JANE Q PUBLIC", "JANE", "Q PUBLIC"},
    {"a name without a blank", [](Pcb14& f) { f.name = "SYSOP                    "; },
     19200, 1, 1, 8, 0, 0, "SYSOP", "SYSOP", ""},
    {"a name padded with NULs", [](Pcb14& f) { f.name = std::string("AL DOE") + std::string(19, '\0'); },
     19200, 1, 1, 8, 0, 0, "AL DOE", "AL", "DOE"},
    {"sysop wants the node next", [](Pcb14& f) { f.sysop = 'N'; },
     19200, 1, 1, 8, -1, 0, "JANE Q PUBLIC", "JANE", "Q PUBLIC"},
    {"exit to DOS after the call", [](Pcb14& f) { f.sysop = 'X'; },
     19200, 1, 1, 8, 0, -1, "JANE Q PUBLIC", "JANE", "Q PUBLIC"},
};

void PrintTo(const SpeedPortAndNameRulesCase& c, std::ostream* os) { *os << CaseName(c.what); }

class PcboardSysSpeedPortAndNameRules
    : public PcboardSys, public ::testing::WithParamInterface<SpeedPortAndNameRulesCase> {};

TEST_P(PcboardSysSpeedPortAndNameRules, Each) {
    const SpeedPortAndNameRulesCase& c = GetParam();
    UseCallerTerminal();
    Pcb14 fields;
    c.change(fields);
    PutDropFile("PCBOARD.SYS", fields.Bytes());
    ReadPcboardSys("", "");
    EXPECT_EQ(DoorSession.BaudRate, c.baudRate);
    EXPECT_EQ(DoorSession.CommPort, c.commPort);
    EXPECT_EQ(DoorSession.Graphics, c.graphics);
    EXPECT_EQ(DoorSession.DataBits, c.dataBits);
    EXPECT_EQ(DoorSession.SysopNext, c.sysopNext);
    EXPECT_EQ(DoorSession.ExitToDos, c.exitToDos);
    EXPECT_EQ(DoorSession.CallerName, c.callerName);
    EXPECT_EQ(DoorSession.FirstName, c.firstName);
    EXPECT_EQ(DoorSession.LastName, c.lastName);
}

INSTANTIATE_TEST_SUITE_P(Cases, PcboardSysSpeedPortAndNameRules, ::testing::ValuesIn(SpeedPortAndNameRulesCases),
                         ::testing::PrintToStringParamName());

TEST_F(PcboardSys, WriteBackChangesOnlyItsFields) {
    UseCallerTerminal();
    Pcb14 fields;
    const std::string original = fields.Bytes();
    std::string path = PutDropFile("PCBOARD.SYS", original);
    ReadPcboardSys("", "");

    // Unchanged, the record comes back as it was.
    WritePcboardSys();
    EXPECT_EQ(ReadFile(path), original);

    // The sysop toggled every flag, asked for both the node and the exit,
    // and chatted for ten minutes.
    DoorSession.DisplayFlag = 0;
    DoorSession.PrinterFlag = -1;
    DoorSession.PageBell = 0;
    DoorSession.CallerAlarm = -1;
    DoorSession.SysopNext = -1;
    DoorSession.ExitToDos = -1;
    DoorSession.AddedMinutes = 10;
    WritePcboardSys();
    std::string expected = original;
    expected.replace(0, 9, "0 -10 -1X");
    expected.replace(78, 2, std::string("\x0F\x00", 2));  // 5 + 10
    EXPECT_EQ(ReadFile(path), expected);

    // "N" alone.
    DoorSession.ExitToDos = 0;
    DoorSession.AddedMinutes = 0;
    WritePcboardSys();
    expected[8] = 'N';
    EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(PcboardSys, ShortOrMissingFiles) {
    std::string path = PutDropFile("PCBOARD.SYS", Pcb14{}.Bytes().substr(0, 100));
    EXPECT_EQ(EndStatusOf([] { ReadPcboardSys("", ""); }), 1);
    EXPECT_TRUE(LocalScreenShows("Drop file ( " + path + " ) is 100 bytes long, shorter than its 128-byte record!"));
    EXPECT_EQ(ReadFile(path), Pcb14{}.Bytes().substr(0, 100));

    // A short file at the write-back is reported and left as it was.
    DoorSession.PageBell = -1;
    WritePcboardSys();
    EXPECT_EQ(ReadFile(path), Pcb14{}.Bytes().substr(0, 100));

    DoorSession.DropFilePath = dir_ + "/NONE.SYS";
    EXPECT_EQ(EndStatusOf([] { ReadPcboardSys("", ""); }), 1);
    EXPECT_TRUE(LocalScreenShows("Could not find ( " + dir_ + "/NONE.SYS )!"));
}

class PcboardSys12 : public DropFileTest {};

struct RemoteCallerFillsTheSessionCase {
    const char* what;
    std::string type;
    void (*change)(Pcb12&);
    int32_t baudRate;
    float commPort, graphics, sysopNext, exitToDos;
};
const RemoteCallerFillsTheSessionCase RemoteCallerFillsTheSessionCases[] = {
    {"COM1 with graphics Y", "PCB121", [](Pcb12&) {}, 9600, 1, 1, 0, 0},
    {"COM2", "PCB122", [](Pcb12&) {}, 9600, 2, 1, 0, 0},
    {"graphics -1", "PCB121", [](Pcb12& f) { f.graphics = "-1"; }, 9600, 1, 1, 0, 0},
    {"graphics N", "PCB121", [](Pcb12& f) { f.graphics = "N "; }, 9600, 1, 0, 0, 0},
    {"graphics 0", "PCB121", [](Pcb12& f) { f.graphics = " 0"; }, 9600, 1, 0, 0, 0},
    {"sysop next", "PCB121", [](Pcb12& f) { f.sysop = "N "; }, 9600, 1, 1, -1, 0},
    {"exit to DOS", "PCB122", [](Pcb12& f) { f.sysop = "X "; }, 9600, 2, 1, 0, -1},
    {"local", "PCB121", [](Pcb12& f) { f.speed = "LOCA"; }, 1, 1, 1, 0, 0},
};

void PrintTo(const RemoteCallerFillsTheSessionCase& c, std::ostream* os) { *os << CaseName(c.what); }

class PcboardSys12RemoteCallerFillsTheSession
    : public PcboardSys12, public ::testing::WithParamInterface<RemoteCallerFillsTheSessionCase> {};

TEST_P(PcboardSys12RemoteCallerFillsTheSession, Each) {
    const RemoteCallerFillsTheSessionCase& c = GetParam();
    UseCallerTerminal();
    DoorSession.DropFileType = c.type;
    Pcb12 fields;
    c.change(fields);
    PutDropFile("PCBOARD.SYS", fields.Bytes());
    ReadPcboardSys12("", "");
    EXPECT_EQ(DoorSession.BaudRate, c.baudRate);
    EXPECT_EQ(DoorSession.CommPort, c.commPort);
    EXPECT_EQ(DoorSession.CommPortName, c.commPort == 1 ? "COM1:" : "COM2:");
    EXPECT_EQ(DoorSession.Graphics, c.graphics);
    EXPECT_EQ(DoorSession.SysopNext, c.sysopNext);
    EXPECT_EQ(DoorSession.ExitToDos, c.exitToDos);
    EXPECT_EQ(DoorSession.CallerName, "ALEX RIVERA");
    EXPECT_EQ(DoorSession.FirstName, "ALEX");
    EXPECT_EQ(DoorSession.LastName, "RIVERA");
    EXPECT_EQ(DoorSession.UserRecord, 88);
    EXPECT_EQ(DoorSession.MinutesAllowed, 45);
    EXPECT_EQ(DoorSession.LogoffMinute, 12 * 60 + 45);
    EXPECT_EQ(DoorSession.DisplayFlag, 0);
    EXPECT_EQ(DoorSession.PrinterFlag, -1);
    EXPECT_EQ(DoorSession.Node, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PcboardSys12RemoteCallerFillsTheSession, ::testing::ValuesIn(RemoteCallerFillsTheSessionCases),
                         ::testing::PrintToStringParamName());

TEST_F(PcboardSys12, WriteBackFlagsAndSecondsLeft) {
    UseCallerTerminal();
    DoorSession.DropFileType = "PCB121";
    Pcb12 fields;
    fields.sysop = "N ";
    const std::string original = fields.Bytes();
    std::string path = PutDropFile("PCBOARD.SYS", original);
    ReadPcboardSys12("", "");

    // Twenty minutes in the door, ten of them in a chat, credited as the
    // chat does it: to the log-off minute and to the added minutes.
    AdvanceFakeClock(20 * 60 * 1000);
    DoorSession.LogoffMinute += 10;
    DoorSession.AddedMinutes = 10;
    DoorSession.ExitToDos = -1;
    DoorSession.PageBell = -1;
    WritePcboardSys12();

    std::string expected = original;
    expected.replace(0, 10, "0 -1-1-1X ");  // " 0" comes back in the flag form
    const float seconds = 35 * 60;  // 45 - 20 + 10 minutes left
    char bits[4];
    std::memcpy(bits, &seconds, 4);
    expected.replace(76, 4, std::string_view(bits, 4));
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(DoorSession.MinutesLeft, 35);

    // The sysop's request taken back; time used up: 0 seconds left.
    DoorSession.SysopNext = 0;
    DoorSession.ExitToDos = 0;
    AdvanceFakeClock(60 * 60 * 1000);
    WritePcboardSys12();
    expected.replace(8, 2, "  ");
    expected.replace(76, 4, std::string(4, '\0'));
    EXPECT_EQ(ReadFile(path), expected);
}

}  // namespace
