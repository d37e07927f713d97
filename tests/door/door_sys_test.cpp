// DOOR.SYS: the reader line by line, and the write-back byte for byte
// against the file it read, extra lines included.
#include <gtest/gtest.h>
#include <termios.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "door/door_sys.h"
#include "door/dropfile_items.h"
#include "door/dropfiles.h"
#include "term/status.h"
#include "harness/door_state.h"
#include "gatewright/session.h"
#include "dropfile_fixture.h"
#include "harness/case_name.h"
#include "gatewright/testkit/door_process.h"
#include "gatewright/testkit/pseudo_terminal.h"
#include "serial/line.h"
#include "platform/clock.h"

namespace {

// A 52-line DOOR.SYS as BBS packages write it: letters on lines 6 to 9,
// a comma in the name and a conference list on line 23.
std::vector<std::string> BaseLines() {
    return {
        "COM1:", "38400", "8", "3", "N", "Y", "N", "Y", "N",
        "JOHN RHODES, JR.", "Salem, OR", "503-555-0142", "503-555-0199", "TIGERLILY",
        "110", "27", "03/09/26", "2700", "45", "GR", "24", "N", "1,2,3,4", "2",
        "12/31/26", "417", "Z", "4", "19", "512", "2048",
        // Lines 32 to 52: kept as they are.
        "03/10/26", "C:\\LANTERN\\", "C:\\LANTERN\\BULL\\", "Morgan Vale", "Morgan", "00:05",
        "Y", "N", "Y", "7", "0", "03/09/26", "00:00", "00:00", "9999", "3", "0", "0",
        "Tea and crosswords", "0", "1",
    };
}

// The base lines cut to `count` lines (0: all kept), line `line` (1-based,
// 0: none) made `text`.
std::vector<std::string> BaseLinesWith(std::size_t count, int line, const std::string& text) {
    std::vector<std::string> lines = BaseLines();
    if (count > 0) lines.resize(count);
    if (line > 0) lines[line - 1] = text;
    return lines;
}

std::string Join(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string out;
    for (const std::string& line : lines) out += line + end;
    return out;
}

class DoorSys : public DropFileTest {
protected:
    void Read(std::vector<std::string> lines) {
        UseCallerTerminal();
        PutDropFile("DOOR.SYS", Join(lines));
        ReadDoorSys("", "");
    }
};

TEST_F(DoorSys, RemoteCallerFillsTheSession) {
    Read(BaseLines());
    const DoorSessionRecord& s = DoorSession;
    EXPECT_EQ(s.CommPort, 1);
    EXPECT_EQ(s.BaudRate, 38400);
    EXPECT_EQ(s.DataBits, 8);
    EXPECT_EQ(s.Node, 3);
    EXPECT_EQ(s.DisplayFlag, -1);
    EXPECT_EQ(s.PrinterFlag, 0);
    EXPECT_EQ(s.PageBell, -1);
    EXPECT_EQ(s.CallerAlarm, 0);
    EXPECT_EQ(s.CallerName, "JOHN RHODES, JR.");
    EXPECT_EQ(s.FirstName, "JOHN");
    EXPECT_EQ(s.LastName, "RHODES, JR.");
    EXPECT_EQ(s.City.str(), "Salem, OR               ");
    EXPECT_EQ(s.HomePhone.str(), "503-555-0142 ");
    EXPECT_EQ(s.DataPhone.str(), "503-555-0199 ");
    EXPECT_EQ(s.Password.str(), "TIGERLILY   ");
    EXPECT_EQ(s.SecurityLevel, 110);
    EXPECT_EQ(s.TimesOn, 27);
    EXPECT_EQ(s.LastDateOn.str(), "03/09/26            ");
    EXPECT_EQ(s.MinutesAllowed, 45);
    EXPECT_EQ(s.Graphics, 1);
    EXPECT_EQ(s.PageLength, 24);
    EXPECT_EQ(s.ExpertMode.str(), "N");
    EXPECT_EQ(s.Conferences.str(), "1,2,3,4" + std::string(43, ' '));
    EXPECT_EQ(s.Conference, 2);
    EXPECT_EQ(s.ExpirationDate.str(), "12/31/26  ");
    EXPECT_EQ(s.UserRecord, 417);
    EXPECT_EQ(s.Protocol.str(), "Z    ");
    EXPECT_EQ(s.UploadCount, 4);
    EXPECT_EQ(s.DownloadCount, 19);
    EXPECT_EQ(s.DownloadBytes, 512);
    EXPECT_EQ(s.ByteLimit, 2048);
    EXPECT_EQ(s.LogoffMinute, 12 * 60 + 45);
    EXPECT_EQ(s.MinutesLeft, 45);
    EXPECT_EQ(s.DoorStartTime, "12:00");
    EXPECT_EQ(s.SysopNext, 0);
    EXPECT_EQ(s.ExitToDos, 0);
    EXPECT_EQ(s.Foreground, 7);
}

struct LineRulesCase {
    const char* what;
    std::vector<std::pair<int, std::string>> lines;
    int32_t baudRate;
    float commPort, flags[4], graphics;
    std::string firstName, lastName;
};
const LineRulesCase LineRulesCases[] = {
    {"speed locked", {{5, "Y"}, {2, "2400"}}, 19200, 1, {-1, 0, -1, 0}, 1, "JOHN", "RHODES, JR."},
    {"speed locked, leading blank", {{5, " Y"}, {2, "2400"}}, 19200, 1, {-1, 0, -1, 0}, 1, "JOHN", "RHODES, JR."},
    {"COM0 is local", {{1, "COM0:"}}, 1, 0, {-1, 0, -1, 0}, 1, "JOHN", "RHODES, JR."},
    {"COM2", {{1, "COM2:"}}, 38400, 2, {-1, 0, -1, 0}, 1, "JOHN", "RHODES, JR."},
    {"numbers on lines 6 to 9", {{6, " 0"}, {7, "-1"}, {8, "0"}, {9, "-1 "}}, 38400, 1, {0, -1, 0, -1}, 1,
     "JOHN", "RHODES, JR."},
    {"small letters on lines 6 to 9", {{6, "n"}, {7, "y"}, {8, "n"}, {9, "y"}}, 38400, 1, {0, -1, 0, -1}, 1,
     "JOHN", "RHODES, JR."},
    {"no graphics", {{20, "NG"}}, 38400, 1, {-1, 0, -1, 0}, 0, "JOHN", "RHODES, JR."},
    {"a name without a blank", {{10, "  SYSOP  "}}, 38400, 1, {-1, 0, -1, 0}, 1, "SYSOP", ""},
};

void PrintTo(const LineRulesCase& c, std::ostream* os) { *os << CaseName(c.what); }

class DoorSysLineRules
    : public DoorSys, public ::testing::WithParamInterface<LineRulesCase> {};

TEST_P(DoorSysLineRules, Each) {
    const LineRulesCase& c = GetParam();
    std::vector<std::string> lines = BaseLines();
    for (const auto& [line, text] : c.lines) lines[line - 1] = text;
    Read(lines);
    EXPECT_EQ(DoorSession.BaudRate, c.baudRate);
    EXPECT_EQ(DoorSession.CommPort, c.commPort);
    EXPECT_EQ(DoorSession.DisplayFlag, c.flags[0]);
    EXPECT_EQ(DoorSession.PrinterFlag, c.flags[1]);
    EXPECT_EQ(DoorSession.PageBell, c.flags[2]);
    EXPECT_EQ(DoorSession.CallerAlarm, c.flags[3]);
    EXPECT_EQ(DoorSession.Graphics, c.graphics);
    EXPECT_EQ(DoorSession.FirstName, c.firstName);
    EXPECT_EQ(DoorSession.LastName, c.lastName);
    EXPECT_EQ(DoorSession.City.str(), "Salem, OR               ") << "a comma shifts nothing";
    EXPECT_EQ(DoorSession.ByteLimit, 2048);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoorSysLineRules, ::testing::ValuesIn(LineRulesCases),
                         ::testing::PrintToStringParamName());

// A locked port: the session counts 19200, as the status line shows, but
// the device keeps the speed the BBS locked it at.
TEST_F(DoorSys, ALockedPortKeepsTheDevicesSpeed) {
    PseudoTerminal line(PtyOptions{.KeepSlave = true});
    termios settings{};
    ASSERT_EQ(tcgetattr(line.Slave(), &settings), 0);
    cfsetspeed(&settings, B57600);
    ASSERT_EQ(tcsetattr(line.Slave(), TCSANOW, &settings), 0);
    CallerLine.PortPath = line.SlavePath();
    std::vector<std::string> lines = BaseLines();
    lines[1] = "2400";
    lines[4] = "Y";
    PutDropFile("DOOR.SYS", Join(lines));
    ReadDoorSys("", "");
    EXPECT_EQ(DoorSession.BaudRate, 19200);
    ASSERT_EQ(tcgetattr(line.Slave(), &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), B57600);
}

TEST_F(DoorSys, LogoffMinuteStartedAt2300) {
    SetFakeClock(EpochMsOf(2026, 3, 10, 23, 0, 0));
    MarkSessionStart();
    Read(BaseLines());
    EXPECT_EQ(DoorSession.LogoffMinute, 1425);
    EXPECT_EQ(DoorSession.DoorStartTime, "23:00");
}

// The zone of the whole process for one test.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// The days daylight saving time begins and ends: 45 minutes allowed are 45
// real minutes, however far the wall clock jumps between midnight and the
// start, or during the session.
TEST_F(DoorSys, DaylightSavingDaysGiveTheMinutesAllowed) {
    TimeZone newYork("America/New_York");
    struct Case {
        int month, day, hour, minute;
    };
    const Case cases[] = {
        {11, 3, 10, 0},   // an hour longer since midnight
        {3, 10, 10, 0},   // an hour shorter since midnight
        {11, 3, 0, 50},   // the clock goes back during the session
        {3, 10, 1, 50},   // the clock jumps forward during the session
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute));
        ResetDoorLibrary();
        StartDoorLibrary();
        SetFakeClock(EpochMsOf(2024, c.month, c.day, c.hour, c.minute, 0));
        MarkSessionStart();
        Read(BaseLines());
        EXPECT_EQ(DoorSession.MinutesLeft, 45);
        EXPECT_EQ(MinutesLeftNow(), 45);
        AdvanceFakeClock(10 * 60 * 1000);
        WriteDoorSys();
        std::vector<std::string> lines = SplitDropFileLines("", ReadFile(DoorSession.DropFilePath)).Lines;
        EXPECT_EQ(lines[17], " 2100 ");
        EXPECT_EQ(lines[18], " 35 ");
        AdvanceFakeClock(34 * 60 * 1000);
        EXPECT_EQ(MinutesLeftNow(), 1);
        AdvanceFakeClock(60 * 1000);
        EXPECT_EQ(MinutesLeftNow(), 0);
    }
}

TEST_F(DoorSys, WriteBackKeepsTheExtraLines) {
    Read(BaseLines());
    DoorSession.PageBell = 0;  // the sysop turned the page bell off
    AdvanceFakeClock(10 * 60 * 1000);
    WriteDoorSys();

    std::vector<std::string> expected = {
        "COM1:", " 38400 ", " 8 ", " 3 ", "N", "Y", "N", "N", "N",
        "JOHN RHODES, JR.", "Salem, OR               ", "503-555-0142 ", "503-555-0199 ",
        "TIGERLILY   ", " 110 ", " 27 ", "03/09/26            ", " 2100 ", " 35 ", "GR", " 24 ", "N",
        "1,2,3,4" + std::string(43, ' '), " 2 ", "12/31/26  ", " 417 ", "Z    ", " 4 ", " 19 ",
        " 512 ", " 2048 ",
    };
    std::vector<std::string> base = BaseLines();
    expected.insert(expected.end(), base.begin() + 31, base.end());
    EXPECT_EQ(ReadFile(DoorSession.DropFilePath), Join(expected));
}

TEST_F(DoorSys, WriteBackFlagsInTheFormTheyWereRead) {
    std::vector<std::string> lines = BaseLines();
    lines.resize(31);  // the older 31-line form
    lines[5] = "-1";
    lines[6] = " 0";
    lines[7] = "Y";
    lines[8] = "0";
    Read(lines);
    DoorSession.DisplayFlag = 0;
    DoorSession.PrinterFlag = -1;
    DoorSession.PageBell = 0;
    DoorSession.CallerAlarm = -1;
    WriteDoorSys();
    std::string written = ReadFile(DoorSession.DropFilePath);
    EXPECT_EQ(written.substr(0, written.find("JOHN")), "COM1:\r\n 38400 \r\n 8 \r\n 3 \r\nN\r\n 0 \r\n-1 \r\nN\r\n-1 \r\n");
    EXPECT_EQ(written.substr(written.size() - 8), " 2048 \r\n") << "31 lines, nothing after them";
}

struct LineTwentyIsAlwaysWrittenCase {
    float graphics;
    const char* dataBits;
    const char* line20;
};
const LineTwentyIsAlwaysWrittenCase LineTwentyIsAlwaysWrittenCases[] = {
    {1, "8", "GR"}, {2, "8", "GR"}, {0, "7", "7E"}, {0, "8", "NG"}, {0, "6", "NG"},
};

void PrintTo(const LineTwentyIsAlwaysWrittenCase& c, std::ostream* os) {
    *os << CaseName(std::string("graphics ") + std::to_string(static_cast<int>(c.graphics)) + ", data bits " + c.dataBits);
}

class DoorSysLineTwentyIsAlwaysWritten
    : public DoorSys, public ::testing::WithParamInterface<LineTwentyIsAlwaysWrittenCase> {};

TEST_P(DoorSysLineTwentyIsAlwaysWritten, Each) {
    const LineTwentyIsAlwaysWrittenCase& c = GetParam();
    std::vector<std::string> lines = BaseLines();
    lines[0] = "COM0:";  // local: no line to open at odd data bits
    lines[2] = c.dataBits;
    Read(lines);
    DoorSession.Graphics = c.graphics;
    WriteDoorSys();
    std::string written = ReadFile(DoorSession.DropFilePath);
    EXPECT_NE(written.find("\r\n 45 \r\n" + std::string(c.line20) + "\r\n 24 \r\n"), std::string::npos) << written;
}

INSTANTIATE_TEST_SUITE_P(Cases, DoorSysLineTwentyIsAlwaysWritten, ::testing::ValuesIn(LineTwentyIsAlwaysWrittenCases),
                         ::testing::PrintToStringParamName());

TEST_F(DoorSys, LineEndsOfTheBbsAreReadAndTheExtraLinesKeptAsTheyWere) {
    UseCallerTerminal();
    PutDropFile("DOOR.SYS", Join(BaseLines(), "\n"));
    ReadDoorSys("", "");
    EXPECT_EQ(DoorSession.CallerName, "JOHN RHODES, JR.");
    EXPECT_EQ(DoorSession.ByteLimit, 2048);
    WriteDoorSys();
    std::string written = ReadFile(DoorSession.DropFilePath);
    std::vector<std::string> base = BaseLines();
    std::vector<std::string> extra(base.begin() + 31, base.end());
    EXPECT_EQ(written.substr(written.find(" 2048 \r\n") + 8), Join(extra, "\n"));
}

struct BadFilesEndTheProgramWithOneLineAndStayAsTheyWereCase {
    const char* what;
    std::vector<std::string> lines;
    std::string message;  // after "Drop file ( <path> ) "
};
const BadFilesEndTheProgramWithOneLineAndStayAsTheyWereCase BadFilesEndTheProgramWithOneLineAndStayAsTheyWereCases[] = {
    {"30 lines", BaseLinesWith(30, 0, ""), "ends before line 31 (download limit K)!"},
    {"security level 40000", BaseLinesWith(0, 15, "40000"),
     "line 15 (security level) holds a number too large for it: 40000"},
    {"a speed beyond 32 bits", BaseLinesWith(0, 2, "9999999999"),
     "line 2 (speed) holds a number too large for it: 9999999999"},
    {"node 70000", BaseLinesWith(0, 4, "70000"),
     "line 4 (node) is 70000, not a node the door can serve (0 to 65535)"},
};

void PrintTo(const BadFilesEndTheProgramWithOneLineAndStayAsTheyWereCase& c, std::ostream* os) {
    *os << CaseName(c.what);
}

class DoorSysBadFilesEndTheProgramWithOneLineAndStayAsTheyWere
    : public DoorSys, public ::testing::WithParamInterface<BadFilesEndTheProgramWithOneLineAndStayAsTheyWereCase> {};

TEST_P(DoorSysBadFilesEndTheProgramWithOneLineAndStayAsTheyWere, Each) {
    const BadFilesEndTheProgramWithOneLineAndStayAsTheyWereCase& c = GetParam();
    std::string path = PutDropFile("DOOR.SYS", Join(c.lines));
    EXPECT_EQ(EndStatusOf([] { ReadDoorSys("", ""); }), 1);
    EXPECT_TRUE(LocalScreenShows("Drop file ( " + path + " ) " + c.message));
    EXPECT_EQ(ReadFile(path), Join(c.lines));
}

INSTANTIATE_TEST_SUITE_P(Cases, DoorSysBadFilesEndTheProgramWithOneLineAndStayAsTheyWere, ::testing::ValuesIn(BadFilesEndTheProgramWithOneLineAndStayAsTheyWereCases),
                         ::testing::PrintToStringParamName());

}  // namespace
