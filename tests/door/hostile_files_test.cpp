// Drop files written to do harm: numbers beyond every field and control
// bytes meant for the sysop's terminal. Each ends the start-up with one line
// naming the file and the item, shown without its control bytes, and leaves
// the file as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "door/dorinfo.h"
#include "door/pcboard_sys.h"
#include "gatewright/session.h"
#include "dropfile_fixture.h"
#include "gatewright/testkit/door_process.h"
#include "harness/door_state.h"
#include "platform/closing_lines.h"

namespace {

std::string Record(std::size_t speedAt, std::string_view speed, std::string_view connect = "") {
    std::string r(128, ' ');
    r.replace(speedAt, speed.size(), speed);
    if (!connect.empty()) r.replace(18, connect.size(), connect);
    r.replace(84, 8, "LEE PARK");
    r[125] = '1';
    return r;
}

std::string DorInfo(int line, std::string_view text) {
    std::vector<std::string> lines = {"THE LANTERN ROOM", "MORGAN", "VALE", "COM1", "38400 BAUD,N,8,1", "0",
                                      "PAT", "OKAFOR", "Duluth, MN", "1", "30", "50"};
    lines[line - 1] = text;
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    return bytes;
}

class HostileDropFile : public DropFileTest {};

TEST_F(HostileDropFile, NumbersBeyondTheirFieldsEndTheStartUp) {
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        void (*read)(const std::string&, const std::string&);
        std::string problem;  // after "Drop file ( <path> ) "
    };
    const Case cases[] = {
        {"PCBoard 14 port speed", "PCBOARD.SYS", Record(13, "9E99 "), ReadPcboardSys,
         "offset 13 (port speed) holds a number too large for it: 9E99"},
        {"PCBoard 14 connect speed", "PCBOARD.SYS", Record(13, "0    ", "-9E99"), ReadPcboardSys,
         "offset 18 (connect speed) holds a number too large for it: -9E99"},
        {"PCBoard 12 speed", "PCBOARD.SYS", Record(10, "9E99"), ReadPcboardSys12,
         "offset 10 (speed) holds a number too large for it: 9E99"},
        // Taken as single precision, as the write-back writes it.
        {"DORINFO line 6", "DORINFO1.DEF", DorInfo(6, "1E39"), ReadDorInfo,
         "line 6 (line 6) holds a number too large for it: 1E39"},
        {"DORINFO data bits", "DORINFO1.DEF", DorInfo(5, "38400 BAUD,N,9E99,1"), ReadDorInfo,
         "line 5 (speed) holds a number too large for it: 38400 BAUD,N,9E99,1"},
        // Control bytes from the file reach no terminal.
        {"escape sequences", "DORINFO1.DEF", DorInfo(6, "1E39 \x1b[2J\x1b]0;owned\x07"), ReadDorInfo,
         "line 6 (line 6) holds a number too large for it: 1E39 ?[2J?]0;owned?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetClosingLines();
        UseCallerTerminal();
        const std::string path = PutDropFile(c.name, c.bytes);
        EXPECT_EQ(EndStatusOf([&] { c.read("", ""); }), 1);
        const std::string line = "Drop file ( " + path + " ) " + c.problem;
        EXPECT_TRUE(LocalScreenShows(line));
        EXPECT_EQ(ClosingLinesWritten(), line + "\n");
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
}

// A name with control bytes in it is shown with "?" for them.
TEST_F(HostileDropFile, APathWithControlBytesIsShownPrintable) {
    const std::string path = dir_ + "/\x1b[31mDOOR.SYS";
    DoorSession.DropFilePath = path;
    mkdir(path.c_str(), 0755);
    EXPECT_EQ(EndStatusOf([] { ReadPcboardSys("", ""); }), 1);
    EXPECT_EQ(ClosingLinesWritten(), "Drop file ( " + dir_ + "/?[31mDOOR.SYS ) is not a regular file\n");
}

}  // namespace
