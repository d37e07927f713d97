#include "game/letterfall.h"

#include "platform/clock.h"
#include "door/doorclose.h"
#include "door/dooropen.h"
#include "door/door_server.h"
#include "gatewright/session.h"
#include "game/game_failure.h"
#include "game/game_lines.h"
#include "game/game_session.h"
#include "game/main_menu.h"
#include "game/puzzle_list.h"
#include "game/puzzle_round.h"
#include "game/random_draw.h"
#include "term/codes.h"
#include "gatewright/output.h"
#include "watch/watch_publisher.h"

void RunLetterfall(const std::string& commandTail) {
    DoorOpen(commandTail);
    DoorSession.ProgramName = "LFALL";
    DoorSession.ProgramVersion = "1.1";
    GameSession.BlankLine = std::string(78, ' ');
    SeedRandom(static_cast<unsigned>(SecondsOfDay()));
    GameSession.SessionTotal = 0;
    RunWithErrorHandler(StartGame);
}

void StartGame() {
    LocalDate today = TodayDate();
    GameSession.Today = DateYymmdd(today.Year, today.Month, today.Day);
    ReadGameLines();
    // A door server's caller from a BBS is told apart by the BBS's tag.
    GameSession.PlayerName = ScoreNameOf(DoorSession.CallerName, DoorServer.BbsTag);
    if (DoorSession.Graphics == 0) RefuseWithoutGraphics();
    LoadPuzzleFile(GameSession.Topics[0].FilePath, false);
    SetWatchTopic(GameSession.Topics[0].DisplayName);
    ShowTitleScreen();
    RunMainMenu();
}

void RefuseWithoutGraphics() {
    CursorTo(4, 1);
    for (int i = 0; i < 4; ++i) ShowPlain(GameSession.BlankLine, 1);
    ShowPlain("  Turn on the BBS graphics to use this door.  This door uses", 1);
    ShowPlain("  ANSI cursor positioning.  Returning to the BBS...", 1);
    for (int i = 0; i < 2; ++i) ShowPlain(GameSession.BlankLine, 1);
    DoorClose();
}

void ResetGameState() {
    ResetGameSession();
    ResetPuzzleList();
    ResetPuzzleRound();
}
