// One configuration for every node: DROP= on each node's command line names
// that node's drop file in place of configuration line 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "dropfile_fixture.h"
#include "gatewright/testkit/door_process.h"

namespace {

constexpr int Long = 20000;

// Line `n` (1-based) of a CR LF text.
std::string LineOf(const std::string& text, int n) {
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) start = text.find("\r\n", start) + 2;
    return text.substr(start, text.find("\r\n", start) - start);
}

TEST(DropPath, TwoNodesRunFromOneConfiguration) {
    namespace fs = std::filesystem;
    const std::string dir = MakeTempDir();
    const fs::path sample = fs::path(LFALL_SOURCE_DIR) / "sample";
    fs::copy(sample / "topics", fs::path(dir) / "topics", fs::copy_options::recursive);
    // Line 1 names no file at all: every node gives its own. The nodes'
    // directory holds "local" in its name, which must not make a node local.
    const std::string config =
        "/nowhere/DOOR.SYS\r\nThe Lantern Room BBS\r\nMorgan\r\nVale\r\n" + dir + "/\r\nreserved\r\nreserved\r\n"
        "topics/animals.txt\r\nAnimals\r\ntopics/places.txt\r\nPlaces\r\ntopics/food.txt\r\nFood\r\n"
        "topics/sayings.txt\r\nSayings\r\ntopics/things.txt\r\nThings\r\n";
    WriteFile(dir + "/lfall.cfg", config);
    const std::string names[] = {"ROBIN ASH", "KIT MARLOWE"};
    std::vector<std::unique_ptr<DoorProcess>> doors;
    for (int node = 1; node <= 2; ++node) {
        const std::string nodeDir = dir + "/local/Node" + std::to_string(node);
        fs::create_directories(nodeDir);
        WriteFile(nodeDir + "/door.sys", HarbourDoorSys({.Name = names[node - 1], .Node = node}));
        DoorProcessOptions options;
        options.Args = {"lfall.cfg", "DROP=" + nodeDir + "/door.sys"};
        options.WorkDir = dir;
        doors.push_back(std::make_unique<DoorProcess>(options));
    }
    for (int node = 1; node <= 2; ++node) {
        DoorProcess& door = *doors[node - 1];
        ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Long)) << door.CallerScreen().Text();
        ASSERT_TRUE(door.WaitSysopText(names[node - 1], Long)) << door.SysopScreen().Text();
        // A remote caller at the line's speed, not a local session.
        EXPECT_TRUE(door.SysopScreen().Contains("(38400) " + names[node - 1])) << door.SysopScreen().Text();
    }
    for (auto& door : doors) door->HangUpCaller();
    for (auto& door : doors) EXPECT_EQ(door->WaitExit(Long), 0) << door->SysopScreen().Text();
    // Each node's drop file went back to its own place with its own caller.
    for (int node = 1; node <= 2; ++node) {
        const std::string back = ReadFile(dir + "/local/Node" + std::to_string(node) + "/door.sys");
        EXPECT_EQ(LineOf(back, 4), " " + std::to_string(node) + " ") << back;
        EXPECT_EQ(LineOf(back, 10), names[node - 1]) << back;
        EXPECT_NE(back, HarbourDoorSys({.Name = names[node - 1], .Node = node})) << "written back";
    }
    EXPECT_EQ(ReadFile(dir + "/lfall.cfg"), config);
    EXPECT_FALSE(fs::exists("/nowhere/DOOR.SYS"));
    fs::remove_all(dir);
}

}  // namespace
