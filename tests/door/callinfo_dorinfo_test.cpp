// CALLINFO.BBS and DORINFO files: the readers line by line and the
// write-back byte for byte against the file read, extra lines included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/callinfo_bbs.h"
#include "door/dorinfo.h"
#include "door/dropfiles.h"
#include "gatewright/session.h"
#include "dropfile_fixture.h"
#include "harness/case_name.h"
#include "gatewright/testkit/door_process.h"
#include "platform/clock.h"

namespace {

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// A 36-line CALLINFO.BBS.
std::vector<std::string> CallInfoLines() {
    return {
        "ROSA DELGADO", "3", "Tucson, AZ", "50", "60", "COLOR", "MARIGOLD", "212", "1", "10:45",
        "11:58", "1,5,9", "0", "0", "1024", "300", "520-555-0187", "03/08/26", "EXPERT", "Z",
        "03/31/26", "42", "23", "0", "6", "11", "8", "REMOTE", "COM2",
        // Lines 30 to 36: kept as they are.
        "03/10/26", "0", "0", "Y", "N", "ANSI", "Node 2",
    };
}

// A 13-line DORINFO1.DEF.
std::vector<std::string> DorInfoLines() {
    return {
        "THE LANTERN ROOM", "MORGAN", "VALE", "COM1", "38400 BAUD,N,8,1", "0", "PAT", "OKAFOR",
        "Duluth, MN", "1", "30", "50", "2",
    };
}

class CallInfo : public DropFileTest {
protected:
    void Read(const std::vector<std::string>& lines) {
        UseCallerTerminal();
        PutDropFile("CALLINFO.BBS", Join(lines));
        ReadCallInfo("", "");
    }
};

TEST_F(CallInfo, RemoteCallerFillsTheSession) {
    Read(CallInfoLines());
    const DoorSessionRecord& s = DoorSession;
    EXPECT_EQ(s.CallerName, "ROSA DELGADO");
    EXPECT_EQ(s.FirstName, "ROSA");
    EXPECT_EQ(s.LastName, "DELGADO");
    EXPECT_EQ(s.BaudRate, 9600);
    EXPECT_EQ(s.CommPort, 2);
    EXPECT_EQ(s.City.str(), "Tucson, AZ              ");
    EXPECT_EQ(s.SecurityLevel, 50);
    EXPECT_EQ(s.MinutesAllowed, 60);
    EXPECT_EQ(s.Graphics, 1);
    EXPECT_EQ(s.Password.str(), "MARIGOLD    ");
    EXPECT_EQ(s.UserRecord, 212);
    EXPECT_EQ(s.CallInfoLine9, 1);
    EXPECT_EQ(s.CallInfoLine10.str(), "10:45");
    EXPECT_EQ(s.LogonTime.str(), "11:58");
    EXPECT_EQ(s.Conferences.str(), "1,5,9" + std::string(45, ' '));
    EXPECT_EQ(s.ByteLimit, 1024);
    EXPECT_EQ(s.DownloadBytes, 300);
    EXPECT_EQ(s.HomePhone.str(), "520-555-0187 ");
    EXPECT_EQ(s.ExpertMode.str(), "Y");
    EXPECT_EQ(s.Protocol.str(), "Z    ");
    EXPECT_EQ(s.CallInfoLine21.str(), "03/31/26  ");
    EXPECT_EQ(s.TimesOn, 42);
    EXPECT_EQ(s.PageLength, 23);
    EXPECT_EQ(s.UploadCount, 6);
    EXPECT_EQ(s.DownloadCount, 11);
    EXPECT_EQ(s.DataBits, 8);
    EXPECT_EQ(s.PageBell, 0);
    EXPECT_EQ(s.CallerAlarm, 0);
    EXPECT_EQ(s.Node, 1);
    EXPECT_EQ(s.LogoffMinute, 12 * 60 + 60);
}

struct LineRulesCase {
    const char* what;
    std::vector<std::pair<int, std::string>> lines;
    int32_t baudRate;
    float commPort, dataBits, graphics;
    std::string expertMode;
};
const LineRulesCase LineRulesCases[] = {
    {"code 0", {{2, "0"}}, 2400, 2, 8, 1, "Y"},
    {"code 1", {{2, "1"}}, 300, 2, 8, 1, "Y"},
    {"code 2", {{2, "2"}}, 1200, 2, 8, 1, "Y"},
    {"code 4", {{2, "4"}}, 19200, 2, 8, 1, "Y"},
    {"code 5", {{2, "5"}}, 38400, 2, 8, 1, "Y"},
    {"code 6", {{2, "6"}}, 38400, 2, 8, 1, "Y"},
    {"code 11", {{2, "11"}}, 38400, 2, 8, 1, "Y"},
    {"LOCAL with COM2", {{28, "LOCAL"}}, 1, 0, 8, 1, "Y"},
    {"COM1", {{29, "COM1"}}, 9600, 1, 8, 1, "Y"},
    {"7 data bits", {{27, "7"}}, 9600, 2, 7, 1, "Y"},
    {"7 data bits with a remark", {{27, " 7  { Databits }"}}, 9600, 2, 7, 1, "Y"},
    {"MONO, NOVICE", {{6, "MONO"}, {19, "NOVICE"}}, 9600, 2, 8, 0, "N"},
};

void PrintTo(const LineRulesCase& c, std::ostream* os) { *os << CaseName(c.what); }

class CallInfoLineRules
    : public CallInfo, public ::testing::WithParamInterface<LineRulesCase> {};

TEST_P(CallInfoLineRules, Each) {
    const LineRulesCase& c = GetParam();
    std::vector<std::string> lines = CallInfoLines();
    for (const auto& [line, text] : c.lines) lines[line - 1] = text;
    Read(lines);
    EXPECT_EQ(DoorSession.BaudRate, c.baudRate);
    EXPECT_EQ(DoorSession.CommPort, c.commPort);
    EXPECT_EQ(DoorSession.DataBits, c.dataBits);
    EXPECT_EQ(DoorSession.Graphics, c.graphics);
    EXPECT_EQ(DoorSession.ExpertMode.str(), c.expertMode);
}

INSTANTIATE_TEST_SUITE_P(Cases, CallInfoLineRules, ::testing::ValuesIn(LineRulesCases),
                         ::testing::PrintToStringParamName());

TEST_F(CallInfo, WriteBackKeepsTheExtraLines) {
    Read(CallInfoLines());
    AdvanceFakeClock(10 * 60 * 1000);
    WriteCallInfo();
    std::vector<std::string> expected = {
        "ROSA DELGADO", " 3 ", "Tucson, AZ              ", " 50 ", " 50 ", "COLOR", "MARIGOLD    ",
        " 212 ", " 1 ", "10:45", "11:58", "1,5,9" + std::string(45, ' '), " 0 ", " 0 ", " 1024 ",
        " 300 ", "520-555-0187 ", "03/08/26            ", "EXPERT", "Z    ", "03/31/26  ", " 42 ",
        " 23 ", " 0 ", " 6 ", " 11 ", " 8", "REMOTE", "COM2",
    };
    std::vector<std::string> base = CallInfoLines();
    expected.insert(expected.end(), base.begin() + 29, base.end());
    EXPECT_EQ(ReadFile(DoorSession.DropFilePath), Join(expected));
}

// A lost carrier makes the rest of the session local, but the caller was
// remote: the BBS is told so.
TEST_F(CallInfo, RemoteCallerWhoHungUpIsWrittenBackRemote) {
    Read(CallInfoLines());
    DoorSession.BaudRate = 1;
    WriteCallInfo();
    std::vector<std::string> lines;
    const std::string text = ReadFile(DoorSession.DropFilePath);
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    ASSERT_GE(lines.size(), 29u);
    EXPECT_EQ(lines[27], "REMOTE");
    EXPECT_EQ(lines[28], "COM2");
}

TEST_F(CallInfo, LocalSessionWrittenBack) {
    std::vector<std::string> lines = CallInfoLines();
    lines.resize(29);
    lines[5] = "MONO";
    lines[18] = "NOVICE";
    lines[27] = "LOCAL";
    Read(lines);
    WriteCallInfo();
    EXPECT_EQ(ReadFile(DoorSession.DropFilePath),
              Join({"ROSA DELGADO", " 3 ", "Tucson, AZ              ", " 50 ", " 60 ", "MONO", "MARIGOLD    ",
                    " 212 ", " 1 ", "10:45", "11:58", "1,5,9" + std::string(45, ' '), " 0 ", " 0 ", " 1024 ",
                    " 300 ", "520-555-0187 ", "03/08/26            ", "NOVICE", "Z    ", "03/31/26  ", " 42 ",
                    " 23 ", " 0 ", " 6 ", " 11 ", " 8", "LOCAL", "COM0"}));
}

class DorInfo : public DropFileTest {
protected:
    void Read(const std::vector<std::string>& lines) {
        UseCallerTerminal();
        PutDropFile("DORINFO1.DEF", Join(lines));
        ReadDorInfo("", "");
    }
};

struct LineFiveAndTheNameCase {
    const char* what;
    std::vector<std::pair<int, std::string>> lines;
    int32_t baudRate;
    float commPort, dataBits;
    std::string callerName;
};
const LineFiveAndTheNameCase LineFiveAndTheNameCases[] = {
    {"usual settings", {}, 38400, 1, 8, "PAT OKAFOR"},
    {"an error-corrected call", {{5, "38400 BAUD-R,N,8,1"}}, 38400, 1, 8, "PAT OKAFOR"},
    {"7 data bits", {{5, "2400 BAUD,E,7,1"}, {4, "COM2"}}, 2400, 2, 7, "PAT OKAFOR"},
    {"only a number", {{5, "57600"}}, 57600, 1, 8, "PAT OKAFOR"},
    {"speed 0 is local", {{5, "0 BAUD,N,8,1"}}, 1, 0, 8, "PAT OKAFOR"},
    {"no last name", {{8, ""}}, 38400, 1, 8, "PAT"},
};

void PrintTo(const LineFiveAndTheNameCase& c, std::ostream* os) { *os << CaseName(c.what); }

class DorInfoLineFiveAndTheName
    : public DorInfo, public ::testing::WithParamInterface<LineFiveAndTheNameCase> {};

TEST_P(DorInfoLineFiveAndTheName, Each) {
    const LineFiveAndTheNameCase& c = GetParam();
    std::vector<std::string> lines = DorInfoLines();
    for (const auto& [line, text] : c.lines) lines[line - 1] = text;
    Read(lines);
    EXPECT_EQ(DoorSession.BaudRate, c.baudRate);
    EXPECT_EQ(DoorSession.CommPort, c.commPort);
    EXPECT_EQ(DoorSession.DataBits, c.dataBits);
    EXPECT_EQ(DoorSession.CallerName, c.callerName);
    EXPECT_EQ(DoorSession.FirstName, "PAT");
    EXPECT_EQ(DoorSession.City.str(), "Duluth, MN              ");
    EXPECT_EQ(DoorSession.Graphics, 1);
    EXPECT_EQ(DoorSession.SecurityLevel, 30);
    EXPECT_EQ(DoorSession.MinutesAllowed, 50);
    EXPECT_EQ(DoorSession.Node, 1);
    EXPECT_EQ(DoorSession.PageBell, 0);
    EXPECT_EQ(DoorSession.CallerAlarm, 0);
    EXPECT_EQ(DoorSession.SysopName, "Morgan Vale");
}

INSTANTIATE_TEST_SUITE_P(Cases, DorInfoLineFiveAndTheName, ::testing::ValuesIn(LineFiveAndTheNameCases),
                         ::testing::PrintToStringParamName());

TEST_F(DorInfo, WriteBackKeepsTheExtraLine) {
    Read(DorInfoLines());
    AdvanceFakeClock(10 * 60 * 1000);
    WriteDorInfo();
    EXPECT_EQ(ReadFile(DoorSession.DropFilePath),
              Join({"THE LANTERN ROOM", "MORGAN", "VALE", "COM1", "38400 BAUD,N,8,1", " 0 ", "PAT",
                    "OKAFOR", "Duluth, MN              ", " 1 ", " 30 ", " 40 ", "2"}));
}

TEST_F(DorInfo, ShortFileEndsTheProgram) {
    std::vector<std::string> lines = DorInfoLines();
    lines.resize(11);
    std::string path = PutDropFile("DORINFO1.DEF", Join(lines));
    EXPECT_EQ(EndStatusOf([] { ReadDorInfo("", ""); }), 1);
    EXPECT_TRUE(LocalScreenShows("Drop file ( " + path + " ) ends before line 12 (minutes left)!"));
    EXPECT_EQ(ReadFile(path), Join(lines));
}

}  // namespace
