#include "game/main_menu.h"

#include "door/doorclose.h"
#include "session/number_text.h"
#include "gatewright/session.h"
#include "session/text_helpers.h"
#include "game/game_session.h"
#include "game/high_score_file.h"
#include "game/puzzle_list.h"
#include "game/puzzle_round.h"
#include "term/codes.h"
#include "term/input.h"
#include "gatewright/output.h"
#include "watch/watch_publisher.h"

namespace {

// Three blanks, "*", 52 characters of content, "*": 57 characters.
constexpr const char* BoxLines[TitleBoxLineCount] = {
    "   ******************************************************",
    "   *    Brought to you by Harrow Lane Doorworks         *",
    "   *                                                    *",
    "   *   A LETTERFALL   Ver 1.1                           *",
    "   *                                                    *",
    "   *               INSTRUCTIONS:                        *",
    "   *   Join in and play this simplified version of      *",
    "   * Lettertwirlarama.   You will be presented with     *",
    "   * a phrase to be solved.  Pick the letters and try   *",
    "   * to solve the puzzle as soon as possible for the    *",
    "   * maximum score.                                     *",
    "   *                                                    *",
    "   *                                                    *",
    "   *                                                    *",
    "   *                                                    *",
    "   *                                                    *",
    "   *  The Lantern Room BBS  (555) 014-2290 / 014-2291   *",
    "   *  Written by Teodor Quillan, March 2024             *",
    "   *                                                    *",
    "   ******************************************************",
};

}  // namespace

const char* const* TitleBoxLines() { return BoxLines; }

void ShowTitleScreen() {
    EraseScreen();
    for (const char* line : BoxLines) ShowColor(line, 0, 1, 3);
    CursorTo(22, 15);
    AskInput("Hit ENTER to Continue", 0, 1, 14);
}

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
        std::string command = TrimRight(DoorSession.InputText);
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

void ChooseTopic() {
    EraseScreen();
    ShowBanner();
    CursorTo(6, 20);
    ShowColor("Topic categories available: ", 0, 1, 10);
    for (int k = 1; k <= TopicCount; ++k) {
        CursorTo(8 + k, 10);
        ShowColor(std::to_string(k) + "   " + GameSession.Topics[k - 1].DisplayName, 0, 1, 9);
    }
    CursorTo(17, 10);
    ShowColor("99    No Change - return back to menu", 0, 1, 12);
    for (;;) {
        CursorTo(21, 1);
        AskInput(" Enter choice (1-5): ", 0, 5, 14);
        std::string choice = TrimRight(DoorSession.InputText);
        if (choice.size() == 1 && choice[0] >= '1' && choice[0] <= '5') {
            LoadPuzzleFile(GameSession.Topics[choice[0] - '1'].FilePath, true);
            SetWatchTopic(GameSession.Topics[choice[0] - '1'].DisplayName);
            return;
        }
        if (choice == "99") return;
        // Anything else: blank the answer and ask again.
        CursorTo(21, 21);
        ShowColor("      ", 0, 1, 8);
    }
}
