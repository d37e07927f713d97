// Whole sessions of lfall with each kind of drop file: the caller on a
// pseudo-terminal (or on standard input and output) leaves with Q, and the
// drop file comes back byte for byte as the BBS should find it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dropfile_fixture.h"
#include "gatewright/testkit/door_process.h"

namespace {

constexpr int Wait = 20000;

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

void Put16(std::string& record, std::size_t offset, int16_t value) {
    record[offset] = static_cast<char>(value & 0xFF);
    record[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// 52-line DOOR.SYS, and the same file as the door writes it back.
const std::vector<std::string> DoorSysLines = {
    "COM1:", "38400", "8", "3", "N", "Y", "N", "Y", "N", "JOHN RHODES, JR.", "Salem, OR", "503-555-0142",
    "503-555-0199", "TIGERLILY", "110", "27", "03/09/26", "2700", "45", "GR", "24", "N", "1,2,3,4", "2",
    "12/31/26", "417", "Z", "4", "19", "512", "2048", "03/10/26", "C:\\LANTERN\\", "C:\\LANTERN\\BULL\\",
    "Morgan Vale", "Morgan", "00:05", "Y", "N", "Y", "7", "0", "03/09/26", "00:00", "00:00", "9999", "3", "0",
    "0", "Tea and crosswords", "0", "1"};
std::string DoorSysBack(const std::string& port, const std::string& speed) {
    std::vector<std::string> lines = {
        port, speed, " 8 ", " 3 ", "N", "Y", "N", "Y", "N", "JOHN RHODES, JR.", "Salem, OR               ",
        "503-555-0142 ", "503-555-0199 ", "TIGERLILY   ", " 110 ", " 27 ", "03/09/26            ", " 2700 ",
        " 45 ", "GR", " 24 ", "N", "1,2,3,4" + std::string(43, ' '), " 2 ", "12/31/26  ", " 417 ", "Z    ",
        " 4 ", " 19 ", " 512 ", " 2048 "};
    lines.insert(lines.end(), DoorSysLines.begin() + 31, DoorSysLines.end());
    return Lines(lines);
}

TEST(DropFileSession, DoorSys) {
    SessionDir dir = MakeSessionDir("DOOR.SYS", Lines(DoorSysLines));
    ReplacementCounter writes(dir.Path, "DOOR.SYS");
    DoorProcess door(SessionOptions(dir));
    LeaveWithQ(door);
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(ReadFile(dir.DropFile), DoorSysBack("COM1:", " 38400 "));
}

TEST(DropFileSession, CarrierLostDuringTheGoodbyeStillWritesOnce) {
    SessionDir dir = MakeSessionDir("door.sys", Lines(DoorSysLines));
    ReplacementCounter writes(dir.Path, "door.sys");
    DoorProcess door(SessionOptions(dir));
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << door.CallerScreen().Text();
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Command: V,P,C,Q:", Wait)) << door.CallerScreen().Text();
    door.SendCaller("Q\r");
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to continue", Wait)) << door.CallerScreen().Text();
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Closing Door", Wait)) << door.CallerScreen().Text();
    door.HangUpCaller();
    EXPECT_EQ(door.WaitExit(Wait), 0);
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(ReadFile(dir.DropFile), DoorSysBack("COM1:", " 38400 "));
}

// A network caller of a Linux BBS: no port, no speed, the caller on
// standard input and output. The file comes back with its port and speed
// as they were.
TEST(DropFileSession, DoorSysForACallerOnStandardInputAndOutput) {
    std::vector<std::string> lines = DoorSysLines;
    lines[0] = "COM0:";
    lines[1] = "0";
    SessionDir dir = MakeSessionDir("DOOR.SYS", Lines(lines));
    DoorProcessOptions options = SessionOptions(dir);
    options.CallerOnPort = false;
    options.StdioCaller = true;
    DoorProcess door(options);
    LeaveWithQ(door);
    EXPECT_EQ(ReadFile(dir.DropFile), DoorSysBack("COM0:", " 0 "));
}

TEST(DropFileSession, CallInfo) {
    std::vector<std::string> lines = {
        "ROSA DELGADO", "3", "Tucson, AZ", "50", "60", "COLOR", "MARIGOLD", "212", "1", "10:45", "11:58",
        "1,5,9", "0", "0", "1024", "300", "520-555-0187", "03/08/26", "EXPERT", "Z", "03/31/26", "42", "23",
        "0", "6", "11", "8", "REMOTE", "COM2", "03/10/26", "0", "0", "Y", "N", "ANSI", "Node 2"};
    SessionDir dir = MakeSessionDir("CALLINFO.BBS", Lines(lines));
    DoorProcess door(SessionOptions(dir));
    LeaveWithQ(door);
    std::vector<std::string> back = {
        "ROSA DELGADO", " 3 ", "Tucson, AZ              ", " 50 ", " 60 ", "COLOR", "MARIGOLD    ", " 212 ",
        " 1 ", "10:45", "11:58", "1,5,9" + std::string(45, ' '), " 0 ", " 0 ", " 1024 ", " 300 ",
        "520-555-0187 ", "03/08/26            ", "EXPERT", "Z    ", "03/31/26  ", " 42 ", " 23 ", " 0 ",
        " 6 ", " 11 ", " 8", "REMOTE", "COM2"};
    back.insert(back.end(), lines.begin() + 29, lines.end());
    EXPECT_EQ(ReadFile(dir.DropFile), Lines(back));
}

TEST(DropFileSession, DorInfo) {
    SessionDir dir = MakeSessionDir("DORINFO1.DEF", Lines({"THE LANTERN ROOM", "MORGAN", "VALE", "COM1",
                                                           "38400 BAUD-R,N,8,1", "0", "PAT", "OKAFOR",
                                                           "Duluth, MN", "1", "30", "50", "2"}));
    DoorProcess door(SessionOptions(dir));
    LeaveWithQ(door);
    EXPECT_EQ(ReadFile(dir.DropFile),
              Lines({"THE LANTERN ROOM", "MORGAN", "VALE", "COM1", "38400 BAUD-R,N,8,1", " 0 ", "PAT", "OKAFOR",
                     "Duluth, MN              ", " 1 ", " 30 ", " 50 ", "2"}));
}

TEST(DropFileSession, PcboardSys14) {
    std::string record(128, ' ');
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>('a' + i % 26);
    record.replace(0, 9, "-10 -10  ");  // display, printer, page bell, alarm, no sysop request
    record[11] = 'Y';
    record.replace(13, 10, "1920014400");
    Put16(record, 23, 417);
    record.replace(40, 12, "OPEN SESAME ");
    Put16(record, 63, 2048);
    Put16(record, 78, 5);
    record.replace(84, 25, "JANE Q PUBLIC            ");
    Put16(record, 109, 45);
    record[111] = 3;
    record.replace(121, 4, std::string("\x40\xE2\x01\x00", 4));
    record[125] = '1';
    const std::string original = record + "BYTES PAST THE RECORD\r\n";
    SessionDir dir = MakeSessionDir("PCBOARD.SYS", original);
    DoorProcess door(SessionOptions(dir));
    LeaveWithQ(door);
    EXPECT_EQ(ReadFile(dir.DropFile), original);
}

TEST(DropFileSession, PcboardSys12) {
    std::string record(128, ' ');
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>('a' + i % 26);
    record.replace(0, 10, " 0-1 0-1N ");
    record.replace(10, 4, "9600");
    record.replace(14, 27, "ALEX RIVERA                ");
    record.replace(56, 2, "Y ");
    Put16(record, 70, 88);
    const float seconds = 2700;
    std::memcpy(&record[76], &seconds, 4);
    SessionDir dir = MakeSessionDir("PCBOARD.SYS", record);
    DoorProcess door(SessionOptions(dir, {"PCB122"}));
    LeaveWithQ(door);
    std::string expected = record;
    expected.replace(0, 4, "0 -1");  // " 0" comes back in the flag form
    expected.replace(4, 2, "0 ");
    EXPECT_EQ(ReadFile(dir.DropFile), expected) << "45 minutes left, the sysop's N kept";
}

}  // namespace
