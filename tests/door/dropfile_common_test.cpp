// What every reader and writer shares: finding the drop file whatever the
// case of its name, the missing-file line, and the safe replacement of a
// drop file on the way out.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "console/screen.h"
#include "door/door_sys.h"
#include "door/dropfile_common.h"
#include "door/dropfiles.h"
#include "door/session.h"
#include "dropfile_fixture.h"
#include "harness/case_name.h"
#include "harness/door_process.h"

namespace {

class DropFileCommon : public DropFileTest {
protected:
    std::vector<std::string> Entries() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A local DOOR.SYS of 31 lines.
const std::string LocalDoorSys = CrLf({"COM0:", "0", "8", "1", "N", "N", "N", "N", "N", "LEE PARK", "Reno, NV",
                                       "", "", "PW", "10", "1", "03/09/26", "600", "10", "GR", "24", "Y", "1",
                                       "0", "", "5", "Z", "0", "0", "0", "100"});

std::string FileList(const std::vector<std::string>& files) {
    std::string list;
    for (const std::string& name : files) list += " " + name;
    return list;
}

struct FindsTheDropFileInAnyCaseCase {
    std::vector<std::string> files;
    std::string configured;
    std::string found;  // empty: not found
};
const FindsTheDropFileInAnyCaseCase FindsTheDropFileInAnyCaseCases[] = {
    {{"DOOR.SYS"}, "DOOR.SYS", "DOOR.SYS"},
    {{"DOOR.SYS"}, "door.sys", "DOOR.SYS"},
    {{"door.sys"}, "DOOR.SYS", "door.sys"},
    {{"Door.Sys", "door.SYS"}, "DOOR.SYS", ""},  // two candidates: neither is taken
    {{"Door.Sys", "DOOR.SYS"}, "DOOR.SYS", "DOOR.SYS"},
    {{"DOOR.SYS.OLD"}, "DOOR.SYS", ""},
    {{}, "DOOR.SYS", ""},
};

void PrintTo(const FindsTheDropFileInAnyCaseCase& c, std::ostream* os) {
    *os << CaseName(c.configured + " among " + FileList(c.files));
}

class DropFileCommonFindsTheDropFileInAnyCase
    : public DropFileCommon, public ::testing::WithParamInterface<FindsTheDropFileInAnyCaseCase> {};

TEST_P(DropFileCommonFindsTheDropFileInAnyCase, Each) {
    const FindsTheDropFileInAnyCaseCase& c = GetParam();
    for (const std::string& name : c.files) WriteFile(dir_ + "/" + name, "x");
    EXPECT_EQ(FindInAnyCase(dir_ + "/" + c.configured), c.found.empty() ? "" : dir_ + "/" + c.found);
}

INSTANTIATE_TEST_SUITE_P(Cases, DropFileCommonFindsTheDropFileInAnyCase, ::testing::ValuesIn(FindsTheDropFileInAnyCaseCases),
                         ::testing::PrintToStringParamName());

TEST_F(DropFileCommon, AFileFoundInAnotherCaseIsTheOneWrittenBack) {
    WriteFile(dir_ + "/DOOR.SYS", LocalDoorSys);
    DoorSession.DropFilePath = dir_ + "/door.sys";
    ReadDoorSys("", "");
    EXPECT_EQ(DoorSession.DropFilePath, dir_ + "/DOOR.SYS");
    EXPECT_EQ(DoorSession.CallerName, "LEE PARK");
    WriteDoorSys();
    EXPECT_EQ(Entries(), std::vector<std::string>{"DOOR.SYS"});
    EXPECT_EQ(ReadFile(dir_ + "/DOOR.SYS").substr(0, 17), "COM0:\r\n 0 \r\n 8 \r\n");
}

TEST_F(DropFileCommon, MissingDropFileIsReportedInLightRed) {
    const std::string path = dir_ + "/DOOR.SYS";
    DoorSession.DropFilePath = path;
    EXPECT_EQ(EndStatusOf([] { ReadDoorSys("", ""); }), 1);
    const std::string line = "Could not find ( " + path + " )!";
    EXPECT_TRUE(LocalScreenShows(line));
    EXPECT_EQ(ScreenRowText(1).substr(0, 16), "Could not find (");
    EXPECT_EQ(ScreenAttr(1, 1), 0x0C);
    // The system's reason on the next line.
    EXPECT_TRUE(LocalScreenShows(path + ": No such file or directory"));
    EXPECT_TRUE(Entries().empty()) << "nothing is created";
}

TEST_F(DropFileCommon, UnreadableDropFileEndsTheProgram) {
    std::filesystem::create_directory(dir_ + "/DOOR.SYS");
    DoorSession.DropFilePath = dir_ + "/DOOR.SYS";
    EXPECT_EQ(EndStatusOf([] { ReadDoorSys("", ""); }), 1);
    EXPECT_TRUE(LocalScreenShows("Drop file ( " + dir_ + "/DOOR.SYS ) cannot be read: Is a directory"));
}

TEST_F(DropFileCommon, ReplacementKeepsModeAndLink) {
    std::filesystem::create_directory(dir_ + "/bbs");
    const std::string real = dir_ + "/bbs/DOOR.SYS";
    WriteFile(real, "old contents\r\n");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink(real.c_str(), (dir_ + "/DOOR.SYS").c_str()), 0);

    ReplaceDropFile(dir_ + "/DOOR.SYS", "new contents\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/DOOR.SYS")) << "the BBS's link stays";
    EXPECT_EQ(ReadFile(real), "new contents\r\n");
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>({"DOOR.SYS", "bbs"}));
    std::vector<std::string> inBbs;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/bbs")) inBbs.push_back(entry.path().filename());
    EXPECT_EQ(inBbs, std::vector<std::string>{"DOOR.SYS"}) << "no temporary file left";
}

// The disk fills during the write: a file size limit in a child process
// stands in for it.
TEST_F(DropFileCommon, AFailedWriteLeavesTheOldFile) {
    const std::string path = PutDropFile("DOOR.SYS", LocalDoorSys);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            ReplaceDropFile(path, std::string(4096, 'x'));
        } catch (const DropFileError& error) {
            _exit(error.Message == "Drop file ( " + path + " ) could not be written back: File too large" ? 42 : 43);
        }
        _exit(44);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
    EXPECT_EQ(ReadFile(path), LocalDoorSys);
    EXPECT_EQ(Entries(), std::vector<std::string>{"DOOR.SYS"}) << "no temporary file left";
}

TEST_F(DropFileCommon, AWriteBackThatFailsIsReportedAndLeavesTheFile) {
    const std::string path = PutDropFile("DOOR.SYS", LocalDoorSys);
    ReadDoorSys("", "");
    // The BBS (or the sysop) cut the file short while the door ran.
    WriteFile(path, "COM0:\r\n0\r\n");
    WriteDoorSys();
    EXPECT_EQ(ReadFile(path), "COM0:\r\n0\r\n");
    EXPECT_TRUE(LocalScreenShows("Drop file ( " + path + " ) ends before line 3 (data bits)!"));
}

}  // namespace
