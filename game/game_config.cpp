// The game's thirteen lines of the configuration file.
#include "door/dooropen.h"
#include "game/failure_codes.h"
#include "game/game_session.h"
#include "game/session_flow.h"
#include "game/score_record.h"
#include "game/text_helpers.h"

void ReadGameLines() {
    std::string lines[13];
    for (std::string& value : lines) {
        std::string line;
        if (!ConfigFile.ReadLine(line)) {
            int error = ConfigFile.Error();
            ConfigFile.Close();
            if (error != 0) FailWithErrno(error);
            FailWithCode(CodeReadPastEnd);
        }
        value = TrimTrailingBlanks(line);
    }
    ConfigFile.Close();
    // Game line 1 is a directory prefix ending in a separator (or empty).
    GameSession.ScoreFilePath = lines[0] + ScoreFileName;
    // Lines 2 and 3 are reserved.
    for (int k = 1; k <= TopicCount; ++k) {
        GameSession.Topics[k - 1].FilePath = lines[2 * k + 1];
        GameSession.Topics[k - 1].DisplayName = lines[2 * k + 2];
    }
}
