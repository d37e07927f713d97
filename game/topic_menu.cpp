// The topic menu: main-menu command C.
#include "door/session.h"
#include "game/game_session.h"
#include "game/puzzle_list.h"
#include "game/text_helpers.h"
#include "term/input.h"
#include "term/output.h"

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
        std::string choice = TrimTrailingBlanks(DoorSession.InputText);
        if (choice.size() == 1 && choice[0] >= '1' && choice[0] <= '5') {
            LoadPuzzleFile(GameSession.Topics[choice[0] - '1'].FilePath, true);
            return;
        }
        if (choice == "99") return;
        // Anything else: blank the answer and ask again.
        CursorTo(21, 21);
        ShowColor("      ", 0, 1, 8);
    }
}
