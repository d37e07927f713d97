// The main menu, the session total and the end of the session.
#include "door/doorclose.h"
#include "door/number_text.h"
#include "door/session.h"
#include "game/game_session.h"
#include "game/high_score_file.h"
#include "game/puzzle_list.h"
#include "game/puzzle_round.h"
#include "game/session_flow.h"
#include "game/text_helpers.h"
#include "term/input.h"
#include "term/output.h"

void RunMainMenu() {
    for (;;) {
        ShowBanner();
        CursorTo(7, 1);
        ShowColor("               V = View HIGH Score file    ", 0, 1, 13);
        ShowColor("               P = Play Letterfall Lite!", 0, 1, 10);
        ShowColor("               C = Choose another puzzle topic category", 0, 1, 9);
        ShowColor("               Q = Return back to the BBS ", 0, 1, 12);
        CursorTo(15, 20);
        ShowColor("TOTAL Score this session is: " + NumberText(GameSession.SessionTotal), 0, 1, 10);
        CursorTo(21, 1);
        AskInput(" Command: V,P,C,Q:  ", 0, 5, 14);
        std::string command = TrimTrailingBlanks(DoorSession.InputText);
        if (command == "V" || command == "v") {
            ShowHighScores();
        } else if (command == "P" || command == "p") {
            PlayPuzzle();
        } else if (command == "C" || command == "c") {
            ChooseTopic();
        } else if (command == "Q" || command == "q") {
            break;
        }
    }
    RecordHighScore(GameSession.SessionTotal);
    FinishSession();
}

void FinishSession() {
    ShowHighScores();
    EraseScreen();
    CursorTo(8, 1);
    ShowColor("  Thank you for using this door....come again!!!", 0, 1, 6);
    CursorTo(15, 1);
    DoorClose();
}
