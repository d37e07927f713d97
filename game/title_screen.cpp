// The title and instruction screen.
#include "door/session.h"
#include "game/game_session.h"
#include "game/session_flow.h"
#include "term/input.h"
#include "term/output.h"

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
