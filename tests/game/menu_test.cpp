// The game's configuration lines and the main menu to the end of a session.
#include <gtest/gtest.h>

#include "console/sysop.h"
#include "door/door_start.h"
#include "door/dooropen.h"
#include "game/game_failure.h"
#include "game/game_lines.h"
#include "game/game_session.h"
#include "game/main_menu.h"
#include "local_game.h"
#include "platform/lifecycle.h"

namespace {

using GameConfig = LocalGameTest;

TEST_F(GameConfig, ThirteenLinesFromLineFive) {
    std::string text = "DOOR.SYS\r\nBoard\r\nMorgan\r\nVale\r\n/bbs/scores/  \r\nr1\r\nr2\r\n";
    for (int k = 1; k <= 5; ++k) text += "/bbs/t" + std::to_string(k) + ".txt \r\nName " + std::to_string(k) + "  \r\n";
    WriteFile(dir_ + "/lfall.cfg", text + "never read\r\n");
    ASSERT_TRUE(DoorStart.ConfigFile.Open(dir_ + "/lfall.cfg"));
    std::string line;
    for (int i = 0; i < 4; ++i) DoorStart.ConfigFile.ReadLine(line);
    ReadGameLines();
    EXPECT_FALSE(DoorStart.ConfigFile.IsOpen());
    EXPECT_EQ(GameSession.ScoreFilePath, "/bbs/scores/LFALL.SCR");
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(GameSession.Topics[k - 1].FilePath, "/bbs/t" + std::to_string(k) + ".txt");
        EXPECT_EQ(GameSession.Topics[k - 1].DisplayName, "Name " + std::to_string(k));
    }
}

TEST_F(GameConfig, SixteenLinesAreReadPastEnd) {
    std::string text = "DOOR.SYS\r\nBoard\r\nMorgan\r\nVale\r\n\r\nr1\r\nr2\r\n";
    for (int k = 1; k <= 4; ++k) text += "t.txt\r\nName\r\n";
    WriteFile(dir_ + "/lfall.cfg", text + "t5.txt\r\n");
    ASSERT_TRUE(DoorStart.ConfigFile.Open(dir_ + "/lfall.cfg"));
    std::string line;
    for (int i = 0; i < 4; ++i) DoorStart.ConfigFile.ReadLine(line);
    try {
        ReadGameLines();
        ADD_FAILURE() << "no failure";
    } catch (const GameFailure& failure) {
        EXPECT_EQ(failure.Code, 62);
    }
    EXPECT_FALSE(DoorStart.ConfigFile.IsOpen());
}

using MainMenu = LocalGameTest;

TEST_F(MainMenu, OnlyWholeCommandsActAndLowerQQuits) {
    LoadTopic({{"THE CAT", "Pets"}});
    // A returning caller who quits at once: the total 0 is still recorded.
    WriteFile(GameSession.ScoreFilePath, RecordBytes('Y', "Ada Lovelace", "231224", 40) +
                                             std::string(14 * 36, '\0'));
    // QQ and x just redraw the menu; q ends; ENTER after the list.
    QueueLocalKeys("QQ\rx\r\rq\r\r");
    EXPECT_THROW(RunMainMenu(), ProgramEnd);
    EXPECT_FALSE(LocalKeyPending());
    std::string bytes = ReadFile(GameSession.ScoreFilePath);
    EXPECT_EQ(bytes.substr(0, 36), RecordBytes('Y', "Ada Lovelace", FakeToday, 40));
    EXPECT_EQ(ScreenText(8, 1, 48), "  Thank you for using this door....come again!!!");
}

TEST_F(MainMenu, QuitRecordsTheSessionTotal) {
    LoadTopic({{"THE CAT", "Pets"}});
    GameSession.SessionTotal = 150;
    QueueLocalKeys("Q\r\r");
    EXPECT_THROW(RunMainMenu(), ProgramEnd);
    std::string bytes = ReadFile(GameSession.ScoreFilePath);
    EXPECT_EQ(bytes.substr(0, 36), RecordBytes('Y', "Ada Lovelace", FakeToday, 150));
}

}  // namespace
