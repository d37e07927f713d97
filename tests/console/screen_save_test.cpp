// GW40.BSV: the text screen saved around the sysop's shell and loaded back.
#include "console/screen.h"
#include "console/screen_save.h"
#include "console/window.h"
#include "gatewright/testkit/door_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class ScreenSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        dir_ = MakeTempDir();
        std::filesystem::current_path(dir_);
        ResetWindows();
        ResetScreenSave();
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    static void FillPattern() {
        for (int i = 0; i < ScreenBytes; ++i) TextScreen[i] = static_cast<uint8_t>(i * 7 + i / 256);
    }
    static std::string ScreenImage() { return std::string(reinterpret_cast<const char*>(TextScreen), ScreenBytes); }

    std::filesystem::path previous_;
    std::string dir_;
};

TEST_F(ScreenSaveTest, SaveWritesTheHeaderAndTheScreenByteForByte) {
    FillPattern();
    ASSERT_FALSE(SaveScreen());
    const std::string expected = std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7) + ScreenImage();
    EXPECT_EQ(ReadFile("GW40.BSV"), expected);
}

TEST_F(ScreenSaveTest, SaveUsesTheWindowsVideoSegment) {
    int16_t status = 0;
    WinSetSegment(1, 0xB000, status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(SaveScreen());
    EXPECT_EQ(ReadFile("GW40.BSV").substr(0, 7), std::string("\xFD\x00\xB0\x00\x00\xA0\x0F", 7));
}

TEST_F(ScreenSaveTest, RestoreGivesTheScreenBackAndDeletesTheFile) {
    FillPattern();
    const std::string saved = ScreenImage();
    ASSERT_FALSE(SaveScreen());
    ClearTextScreen();
    int16_t status = 0;
    WinDefine(1, 0, 1, 1, 23, 80, status);
    WinWrite(1, "the shell was here", status);
    const uint64_t before = ScreenGeneration;
    EXPECT_FALSE(RestoreScreen());
    EXPECT_EQ(ScreenImage(), saved);
    EXPECT_GT(ScreenGeneration, before);
    EXPECT_FALSE(std::filesystem::exists("GW40.BSV"));
}

// Two nodes in one directory: node B saves over node A's file while A's
// shell runs. A gets its own screen back and leaves B's file for B.
TEST_F(ScreenSaveTest, NodesSharingADirectoryKeepTheirOwnScreens) {
    FillPattern();
    const std::string saved = ScreenImage();
    ASSERT_FALSE(SaveScreen());
    const std::string other = std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7) + std::string(4000, 'B');
    WriteFile("GW40.BSV.new", other);
    ASSERT_EQ(std::rename("GW40.BSV.new", "GW40.BSV"), 0);
    ClearTextScreen();
    EXPECT_FALSE(RestoreScreen());
    EXPECT_EQ(ScreenImage(), saved);
    EXPECT_EQ(ReadFile("GW40.BSV"), other) << "the other node's file stays";
}

// A link in the file's place is replaced; what it names is left alone.
TEST_F(ScreenSaveTest, SaveReplacesALinkAndLeavesItsTarget) {
    WriteFile("precious", "keep me");
    ASSERT_EQ(symlink("precious", "GW40.BSV"), 0);
    FillPattern();
    ASSERT_FALSE(SaveScreen());
    EXPECT_EQ(ReadFile("precious"), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink("GW40.BSV"));
    EXPECT_EQ(ReadFile("GW40.BSV").size(), 4007u);
    EXPECT_FALSE(RestoreScreen());
    EXPECT_EQ(ReadFile("precious"), "keep me");
    EXPECT_FALSE(std::filesystem::exists("GW40.BSV"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(".")) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"precious"}) << "no temporary file left";
}

TEST_F(ScreenSaveTest, RestoreFailuresAreToldAndLeaveTheScreenAlone) {
    ClearTextScreen();
    const std::string blank = ScreenImage();
    // Nothing saved: nothing to give back, whatever file lies there.
    EXPECT_TRUE(RestoreScreen());

    const std::string header("\xFD\x00\xB8\x00\x00\xA0\x0F", 7);
    const std::string broken[] = {
        header + std::string(3999, 'x'),                                     // cut short
        std::string("\xFE\x00\xB8\x00\x00\xA0\x0F", 7) + std::string(4000, 'x'),  // not an image
        std::string("\xFD\x00\xB8\x00\x00\x00\x01", 7) + std::string(4000, 'x'),  // another length
        header.substr(0, 4),
    };
    for (const std::string& file : broken) {
        WriteFile("GW40.BSV", file);
        EXPECT_TRUE(RestoreScreen());
        EXPECT_EQ(ScreenImage(), blank);
    }
}

TEST_F(ScreenSaveTest, SaveIntoAnUnwritableDirectoryFails) {
    std::filesystem::create_directory("GW40.BSV");
    EXPECT_TRUE(SaveScreen());
}

}  // namespace
