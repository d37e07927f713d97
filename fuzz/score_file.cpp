// The high-score file LFALL.SCR: a session total recorded into it, then the
// list shown to the caller (whose line ends at the ENTER prompt).
#include "fuzz_door.h"
#include "game/game_session.h"
#include "game/high_score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzFreshDoor();
    GameSession.ScoreFilePath = FuzzPutFile("LFALL.SCR", FuzzText(data, size));
    // The player's total: the input's last two bytes, so a total of any
    // size meets scores of any size.
    int16_t total = 150;
    if (size >= 2) total = static_cast<int16_t>(data[size - 2] | (data[size - 1] << 8));
    FakeCaller caller("");
    caller.OpenLine();
    RunCatchingEnds([&] { RecordHighScore(total); });
    RunCatchingEnds(ShowHighScores);
    return 0;
}
