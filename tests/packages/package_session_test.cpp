// The Debian packages as a sysop gets them: each package (amd64, and arm64
// under qemu-user on another machine) is unpacked into a scratch root with
// dpkg-deb, and a whole session runs from the unpacked program and sample
// files alone: the title, a guess, the high scores, quitting, and the drop
// file written back.
#include <dirent.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "gatewright/testkit/door_process.h"
#include "harness/game_fixture.h"

namespace {

constexpr int Wait = 20000;

struct Architecture {
    const char* Debian;      // dpkg's name
    int Machine;             // ELF e_machine of its programs
    const char* Emulator;    // qemu-user program that runs it elsewhere
};

void PrintTo(const Architecture& arch, std::ostream* out) { *out << arch.Debian; }

const Architecture Architectures[] = {
    {"amd64", EM_X86_64, "qemu-x86_64"},
    {"arm64", EM_AARCH64, "qemu-aarch64"},
};

std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// lfall_<version>_<arch>.deb in the directory dev/package.sh filled.
std::string PackageFile(const std::string& arch) {
    std::string found;
    if (DIR* dir = opendir(LFALL_PACKAGE_DIR)) {
        const std::string suffix = "_" + arch + ".deb";
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.rfind("lfall_", 0) == 0 && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                found = std::string(LFALL_PACKAGE_DIR) + "/" + name;
        }
        closedir(dir);
    }
    return found;
}

int ElfMachine(const std::string& path) {
    std::string bytes = ReadFile(path);
    if (bytes.size() < sizeof(Elf64_Ehdr) || bytes.compare(0, 4, ELFMAG) != 0) return -1;
    Elf64_Ehdr header;
    bytes.copy(reinterpret_cast<char*>(&header), sizeof header);
    return header.e_machine;
}

std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = text.find(end, at);
        if (next == std::string::npos) next = text.size();
        lines.push_back(text.substr(at, next - at));
        at = next + end.size();
    }
    return lines;
}

class PackageSession : public ::testing::TestWithParam<Architecture> {};

TEST_P(PackageSession, WholeSessionFromTheUnpackedFiles) {
    const Architecture& arch = GetParam();
    const std::string package = PackageFile(arch.Debian);
    ASSERT_FALSE(package.empty()) << "no lfall_*_" << arch.Debian << ".deb in " << LFALL_PACKAGE_DIR;

    const std::string root = MakeTempDir();
    ASSERT_EQ(std::system(("dpkg-deb -x '" + package + "' '" + root + "'").c_str()), 0);
    for (const char* file : {"usr/bin/lfall", "usr/bin/topwipe", "usr/bin/lfall-watch",
                             "usr/share/man/man1/lfall.1.gz", "usr/share/man/man1/topwipe.1.gz",
                             "usr/share/man/man1/lfall-watch.1.gz", "usr/share/doc/lfall/SYSOP.md.gz",
                             "usr/share/doc/lfall/copyright", "usr/share/lfall/sample/lfall.cfg",
                             "usr/share/lfall/sample/DOOR.SYS", "usr/share/lfall/sample/topics/animals.txt",
                             "usr/share/lfall/sample/systemd/lfall.socket",
                             "usr/share/lfall/sample/systemd/lfall@.service", "usr/share/lfall/sample/inetd.conf"})
        EXPECT_EQ(access((root + "/" + file).c_str(), R_OK), 0) << file;
    for (const char* program : {"lfall", "topwipe", "lfall-watch"})
        EXPECT_EQ(ElfMachine(root + "/usr/bin/" + program), arch.Machine) << program;

    // A door directory copied from the package's sample, the drop file with
    // bare LF line ends so that the door's CR LF shows it was written back.
    const std::string door_dir = MakeTempDir();
    ASSERT_EQ(std::system(("cp -r '" + root + "/usr/share/lfall/sample/.' '" + door_dir + "'").c_str()), 0);
    const std::vector<std::string> sample = Lines(ReadFile(door_dir + "/DOOR.SYS"), "\r\n");
    ASSERT_GE(sample.size(), 20u);
    std::string lf;
    for (const std::string& line : sample) lf += line + "\n";
    WriteFile(door_dir + "/DOOR.SYS", lf);

    DoorProcessOptions options;
    const std::string lfall = root + "/usr/bin/lfall";
    if (CommandOutput("dpkg --print-architecture") == arch.Debian) {
        options.Program = lfall;
        options.Args = {"lfall.cfg"};
    } else {
        options.Program = CommandOutput(std::string("command -v ") + arch.Emulator);
        ASSERT_FALSE(options.Program.empty()) << arch.Emulator << " is not installed (dev/deps.sh)";
        options.Args = {lfall, "lfall.cfg"};
    }
    options.WorkDir = door_dir;
    DoorProcess door(options);
    VtScreen& s = door.CallerScreen();

    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << s.Text();
    EXPECT_TRUE(s.Contains("A LETTERFALL   Ver 1.1")) << s.Text();
    // The sysop's mirror (ncurses, linked in) shows the caller (DOOR.SYS line 10).
    EXPECT_TRUE(door.WaitSysopText(sample[9], Wait)) << door.SysopScreen().Text();

    Answer(door, "\r", " Command: V,P,C,Q:  ");
    Answer(door, "P\r", "Command: ");
    EXPECT_TRUE(s.Contains("Here is the Puzzle!")) << s.Text();
    Answer(door, "T\r", "Command: ");
    EXPECT_TRUE(s.Contains("Good guess... you got a letter") || s.Contains("Try again....letter not found"))
        << s.Text();
    Answer(door, "*\r", "Hit ENTER to continue: ");
    Answer(door, "\r", " Command: V,P,C,Q:  ");
    Answer(door, "V\r", "Hit ENTER to continue ");
    EXPECT_TRUE(s.Contains("NAME                          DATE      SCORE")) << s.Text();
    Answer(door, "\r", " Command: V,P,C,Q:  ");
    Answer(door, "Q\r", "Hit ENTER to continue ");
    Answer(door, "\r", "  Thank you for using this door....come again!!!");
    EXPECT_EQ(door.WaitExit(Wait), 0);

    // Written back in the door's own form: CR LF, the caller as read.
    const std::string written = ReadFile(door_dir + "/DOOR.SYS");
    EXPECT_NE(written, lf);
    const std::vector<std::string> back = Lines(written, "\r\n");
    ASSERT_GE(back.size(), 20u) << written;
    EXPECT_EQ(written.find('\n'), written.find("\r\n") + 1) << written;
    EXPECT_EQ(back[0], sample[0]);
    EXPECT_EQ(back[9], sample[9]);
    EXPECT_EQ(back[19], sample[19]);
    EXPECT_EQ(ReadFile(door_dir + "/LFALL.SCR").size(), 15u * 36u);
}

INSTANTIATE_TEST_SUITE_P(Architectures, PackageSession, ::testing::ValuesIn(Architectures),
                         [](const ::testing::TestParamInfo<Architecture>& info) {
                             return std::string(info.param.Debian);
                         });

}  // namespace
