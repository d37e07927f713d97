#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "door/config_file.h"
#include "door/dooropen.h"
#include "door/dropfiles.h"
#include "door/startup_messages.h"
#include "session/text_helpers.h"
#include "door/textfile.h"
#include "gatewright/testkit/door_process.h"

TEST(ConfigFile, ReadsLinesOneToFourAndLeavesTheFileAtLineFive) {
    const std::string dir = MakeTempDir();
    struct Case {
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {
        {"crlf", "C:\\PCB\\PCBOARD.SYS\r\nThe Board\r\nAda \r\n Byron\r\n/scores/\r\n"},
        {"lf", "C:\\PCB\\PCBOARD.SYS\nThe Board\nAda \n Byron\n/scores/\n"},
        {"mixed", "C:\\PCB\\PCBOARD.SYS\r\nThe Board\nAda \r\n Byron\n/scores/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name + ".cfg";
        WriteFile(path, c.bytes);
        TextFile file;
        ConfigStart start;
        const Failure failure = ReadConfigStart(path, file, start);
        ASSERT_FALSE(failure) << FileProblemLine("Configuration file", failure);
        EXPECT_EQ(start.DropFilePath, "C:\\PCB\\PCBOARD.SYS");
        EXPECT_EQ(start.BoardName, "The Board");
        // Whole lines: blanks are kept.
        EXPECT_EQ(start.SysopFirstName, "Ada ");
        EXPECT_EQ(start.SysopLastName, " Byron");
        ASSERT_TRUE(file.IsOpen());
        std::string line5;
        ASSERT_TRUE(file.ReadLine(line5));
        EXPECT_EQ(line5, "/scores/");
    }
}

TEST(ConfigFile, ProblemsNameTheFileAndWhatIsWrong) {
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/short.cfg", "DOOR.SYS\r\nBoard\r\nAda\r\n");
    WriteFile(dir + "/empty.cfg", "");
    mkdir((dir + "/folder.cfg").c_str(), 0755);
    // A FIFO would block an open that waits; a device would be read for ever.
    mkfifo((dir + "/fifo.cfg").c_str(), 0644);
    ASSERT_EQ(symlink("/dev/zero", (dir + "/zero.cfg").c_str()), 0);
    WriteFile(dir + "/huge.cfg", "DOOR.SYS\r\nBoard\r\nAda\r\nByron\r\n" + std::string(1 << 20, 'x'));
    WriteFile(dir + "/nul.cfg", std::string("/bbs/DOOR.SYS\0.bak\r\nBoard\r\nAda\r\nByron\r\n", 37));
    struct Case {
        std::string path;
        std::string problem;
    };
    const Case cases[] = {
        {dir + "/short.cfg", "Configuration file ( " + dir + "/short.cfg ) has 3 lines; lines 1 to 4 are needed"},
        {dir + "/empty.cfg", "Configuration file ( " + dir + "/empty.cfg ) has 0 lines; lines 1 to 4 are needed"},
        {dir + "/folder.cfg", "Configuration file ( " + dir + "/folder.cfg ) is not a regular file"},
        {dir + "/fifo.cfg", "Configuration file ( " + dir + "/fifo.cfg ) is not a regular file"},
        {dir + "/zero.cfg", "Configuration file ( " + dir + "/zero.cfg ) is not a regular file"},
        {dir + "/huge.cfg",
         "Configuration file ( " + dir + "/huge.cfg ) is larger than 1 MiB, more than any real one holds"},
        {dir + "/nul.cfg", "Configuration file ( " + dir + "/nul.cfg ) line 1 (drop file) has a NUL byte in the path"},
        {dir + "/gone.cfg", "Configuration file ( " + dir + "/gone.cfg ) cannot be opened: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TextFile file;
        ConfigStart start;
        const Failure failure = ReadConfigStart(c.path, file, start);
        EXPECT_TRUE(failure);
        EXPECT_EQ(FileProblemLine("Configuration file", failure), c.problem);
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST(DropKind, ChosenFromLineOneIgnoringCase) {
    struct Case {
        const char* line;
        const char* kind;
    };
    const Case cases[] = {
        {"C:\\PCB\\PCBOARD.SYS", "PCB14"},
        {"/bbs/node1/pcboard.sys", "PCB14"},
        {"C:\\BBS\\DOOR.SYS", "DOORSYS"},
        {"/bbs/node1/door.sys", "DOORSYS"},
        {"C:\\WC\\CALLINFO.BBS", "WILDCAT"},
        {"/bbs/callinfo.bbs", "WILDCAT"},
        {"C:\\RBBS\\DORINFO1.DEF", "RBBS"},
        {"/bbs/dorinfo2.def", "RBBS"},
        // DORINFO anywhere wins over the suffix tests.
        {"/bbs/dorinfo/DOOR.SYS", "RBBS"},
        {"/bbs/DOOR.SYS.bak", "PCB14"},
        {"SYS", "PCB14"},
        {"", "PCB14"},
    };
    for (const Case& c : cases) EXPECT_EQ(DropKindOfPath(c.line), c.kind) << c.line;
}

TEST(FileHelpers, FileExists) {
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/present", "x");
    WriteFile(dir + "/unreadable", "x");
    chmod((dir + "/unreadable").c_str(), 0);
    struct Case {
        std::string path;
        int exists;
    };
    const Case cases[] = {
        {dir + "/present", -1}, {dir + "/unreadable", -1}, {dir, -1},
        {dir + "/absent", 0},   {dir + "/present/below", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        int exists = 99;
        FileExists(c.path, exists);
        EXPECT_EQ(exists, c.exists) << c.path;
    }
}

TEST(FileHelpers, TrimBothAndCutRange) {
    EXPECT_EQ(TrimBoth("  two words  "), "two words");
    EXPECT_EQ(TrimBoth("    "), "");
    EXPECT_EQ(TrimBoth(""), "");
    EXPECT_EQ(TrimBoth("x"), "x");
    struct Case {
        const char* text;
        int first, last;
        const char* result;
    };
    const Case cases[] = {
        {"ABCDEF", 2, 3, "ADEF"},  {"ABCDEF", 1, 6, ""},     {"ABCDEF", 5, 6, "ABCD"},
        {"ABCDEF", 5, 9, "ABCD"},  {"ABCDEF", 1, 1, "BCDEF"}, {"ABCDEF", 3, 2, "ABCDEF"},
        {"ABCDEF", 8, 9, "ABCDEF"}, {"", 1, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutRange(c.text, c.first, c.last), c.result) << c.text << " " << c.first << ".." << c.last;
}

TEST(StartupMessages, ConfigurationName) {
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/door.cfg", "a\nb\nc\nd\n");
    const std::string example1 = "Example: DOOR DOORCONF.CFG        (for local or remote use)";
    const std::string example2 = "         DOOR DOORCONF.CFG LOCAL  (for local mode use)";
    struct Case {
        std::string name;
        std::vector<StartupLine> lines;
    };
    const Case cases[] = {
        {"", {{"No configuration file given!", 12}, {example1, 14}, {example2, 14}}},
        {"LOCAL", {{"Must still include a configuration file for local mode use!", 12}, {example1, 14}, {example2, 14}}},
        {"local", {{"Must still include a configuration file for local mode use!", 12}, {example1, 14}, {example2, 14}}},
        {dir + "/Door.cfg",
         {{"Configuration file ( " + dir + "/Door.cfg ) not found!", 12},
          {dir + "/Door.cfg: No such file or directory", 12}}},
        {dir + "/door.cfg", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<StartupLine> lines = ConfigNameProblem(c.name);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Text, c.lines[i].Text);
            EXPECT_EQ(lines[i].Colour, c.lines[i].Colour);
        }
    }
}
