#include "local_game.h"

#include "harness/door_state.h"
#include "door/dooropen.h"
#include "console/screen.h"
#include "console/sysop.h"
#include "console/window.h"
#include "platform/clock.h"
#include "door/doorclose.h"
#include "gatewright/session.h"
#include "game/game_session.h"
#include "game/letterfall.h"
#include "game/puzzle_list.h"
#include "game/puzzle_round.h"

void LocalGameTest::SetUp() {
    StartDoorLibrary();
    dir_ = MakeTempDir();
    DoorSession.DropFileType = "DOORSYS";
    DoorSession.DropFilePath = dir_ + "/DOOR.SYS";
    DoorSession.CallerName = "Ada Lovelace";
    DoorSession.BaudRate = 1;
    DoorSession.Graphics = 1;
    DoorSession.Foreground = 7;
    DoorSession.Background = 0;
    DoorSession.InputColour = 11;
    DoorSession.IdleTimeout = 300;
    SetFakeClock(EpochMsOf(2024, 3, 5, 10, 0, 0));
    MarkSessionStart();
    DoorSession.LogoffMinute = static_cast<float>(SessionMinute() + 600);

    ResetGameState();
    GameSession.BlankLine = std::string(78, ' ');
    GameSession.PlayerName = DoorSession.CallerName;
    GameSession.Today = FakeToday;
    GameSession.ScoreFilePath = dir_ + "/LFALL.SCR";
}

void LocalGameTest::TearDown() {
    ResetGameState();
    ResetDoorLibrary();
}

void LocalGameTest::LoadTopic(const std::vector<PuzzleLine>& puzzles) {
    DoorDir dir = MakeDoorDir(DoorSession.CallerName, {puzzles});
    for (int k = 1; k <= TopicCount; ++k) {
        GameSession.Topics[k - 1].FilePath = dir.Path + "/topic" + std::to_string(k) + ".txt";
        GameSession.Topics[k - 1].DisplayName = "Topic Name " + std::to_string(k);
    }
    LoadPuzzleFile(GameSession.Topics[0].FilePath, false);
}

double LocalGameTest::SpinSlot(int slot) { return (slot - 1 + 0.5) / SpinSlots; }

double LocalGameTest::PuzzleOf(int n, int count) { return (n - 1 + 0.5) / count; }

std::string LocalGameTest::ScreenText(int row, int column, int length) {
    return ScreenRowText(row).substr(column - 1, length);
}
