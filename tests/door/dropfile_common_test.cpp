// What every reader and writer shares: finding the drop file whatever the
// case of its name, the missing-file line, and the safe replacement of a
// drop file on the way out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "door/door_sys.h"
#include "door/dropfile_common.h"
#include "door/dropfiles.h"
#include "gatewright/session.h"
#include "dropfile_fixture.h"
#include "harness/case_name.h"
#include "gatewright/testkit/door_process.h"
#include "platform/lifecycle.h"
#include "platform/temporary_file.h"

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

// Something other than a regular file in the drop file's place ends the
// start-up at once with its reason: a FIFO must not block the open, a
// device or a huge file must not be read into memory without end.
TEST_F(DropFileCommon, UnreadableDropFileEndsTheProgram) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }, "is not a regular file"},
        {"fifo", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "is not a regular file"},
        {"device", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }, "is not a regular file"},
        {"huge", [](const std::string& p) { WriteFile(p, LocalDoorSys + std::string(1 << 20, ' ')); },
         "is larger than 1 MiB, more than any real one holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + "/" + c.name + "/DOOR.SYS";
        std::filesystem::create_directory(dir_ + "/" + c.name);
        c.make(path);
        DoorSession.DropFilePath = path;
        EXPECT_EQ(EndStatusOf([] { ReadDoorSys("", ""); }), 1);
        EXPECT_TRUE(LocalScreenShows("Drop file ( " + path + " ) " + c.reason)) << ScreenRowText(1);
    }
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

// A run killed between creating its temporary file and the rename left it
// behind; the next write-back removes such files of its own user, and only
// those of its own pattern.
TEST_F(DropFileCommon, StaleTemporaryFilesOfKilledRunsAreRemoved) {
    const std::string path = PutDropFile("DOOR.SYS", LocalDoorSys);
    for (const char* name : {".DOOR.SYS.a1B2c3", ".DOOR.SYS.zzzzzz", ".DOOR.SYS.notours", ".DORINFO1.DEF.a1B2c3",
                             "DOOR.SYS.a1B2c3"})
        WriteFile(dir_ + "/" + name, "left");
    const bool root = geteuid() == 0;
    if (root) {
        WriteFile(dir_ + "/.DOOR.SYS.Strngr", "another user's");
        ASSERT_EQ(chown((dir_ + "/.DOOR.SYS.Strngr").c_str(), 65534, 65534), 0);
    }
    ReplaceDropFile(path, "new\r\n");
    std::vector<std::string> expected = {".DOOR.SYS.notours", ".DORINFO1.DEF.a1B2c3", "DOOR.SYS", "DOOR.SYS.a1B2c3"};
    if (root) expected.insert(expected.begin(), ".DOOR.SYS.Strngr");
    EXPECT_EQ(Entries(), expected);
}

// Killed by a fatal signal while its temporary file exists, the program
// removes that file on its way out.
TEST_F(DropFileCommon, AFatalSignalRemovesTheTemporaryFile) {
    for (int fatal : {SIGINT, SIGQUIT, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(fatal);
        const std::string path = PutDropFile("DOOR.SYS", LocalDoorSys);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InstallProgramEnd();
            TemporaryFile temporary(path);
            if (!temporary.Valid() || access(temporary.Path().c_str(), F_OK) != 0) _exit(3);
            raise(fatal);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), fatal);
        EXPECT_EQ(Entries(), std::vector<std::string>{"DOOR.SYS"});
    }
}

// Neither a new file in the directory nor the old file itself may be
// written: the write-back fails with the reason and the file stays. Run as
// another user when root, whom no permission stops.
TEST_F(DropFileCommon, AWriteBackWithNoWayToWriteFails) {
    const std::string path = PutDropFile("DOOR.SYS", LocalDoorSys);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(45);
        int probe = open((dir_ + "/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (probe >= 0) _exit(46);  // the directory must refuse
        try {
            ReplaceDropFile(path, "new\r\n");
        } catch (const DropFileError& error) {
            _exit(error.Message == "Drop file ( " + path + " ) could not be written back: Permission denied" ? 42 : 43);
        }
        _exit(44);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(dir_.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
    EXPECT_EQ(ReadFile(path), LocalDoorSys);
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
