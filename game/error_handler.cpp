#include "game/error_handler.h"

#include <optional>

#include "door/doorclose.h"
#include "door/number_text.h"
#include "door/status.h"
#include "game/game_session.h"
#include "game/high_score_file.h"
#include "game/session_flow.h"
#include "term/display.h"
#include "term/output.h"

namespace {

// Runs one step; the failure it raised, if any.
std::optional<GameFailure> Attempt(void (*step)()) {
    try {
        step();
    } catch (const GameFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

void RecordSessionTotal() { RecordHighScore(GameSession.SessionTotal); }

}  // namespace

void HandleGameFailure(GameFailure failure) {
    for (;;) {
        EraseScreen();
        CursorTo(7, 1);
        if (failure.Code == CodeFileNotFound) {
            ShowHighlighted("  UNABLE to find the DATAFILE!!!!", 3, 1);
            ShowHighlighted("  CHECK the path in the CFG file!", 3, 1);
        }
        if (failure.Code == CodeReadPastEnd) ShowHighlighted("  READ past end of file!!!!", 3, 1);
        ShowHighlighted("PROBLEM!!!!   Please notify the sysop", 4, 1);

        bool access = IsAccessFailure(failure.Code);
        if (access && failure.DuringScoreUpdate) {
            // Another node may hold the file: once per session, wait a
            // moment with the report on the screen and try the update again.
            GameSession.ScoreRetries = static_cast<int16_t>(GameSession.ScoreRetries + 1);
            PauseSeconds(1);
            if (GameSession.ScoreRetries < 2) {
                std::optional<GameFailure> again = Attempt(RecordSessionTotal);
                if (!again) again = Attempt(FinishSession);  // ends in DoorClose
                failure = *again;
                continue;
            }
        }
        if (access) ShowHighlighted("  Trouble writing SCORE file!", 3, 1);
        CursorTo(15, 1);
        ShowHighlighted("     We got an error code of:   " + NumberText(failure.Code), 10, 1);
        DoorClose();
    }
}

void RunWithErrorHandler(void (*body)()) {
    std::optional<GameFailure> failure = Attempt(body);
    if (failure) HandleGameFailure(*failure);
    DoorClose();
}
