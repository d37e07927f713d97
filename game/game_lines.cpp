// The game's lines of the configuration file (lines 5 to 17).
#include "game/game_lines.h"

#include "door/door_start.h"
#include "gatewright/failure_report.h"
#include "session/text_helpers.h"
#include "game/game_failure.h"
#include "game/game_session.h"
#include "game/score_record.h"

void ReadGameLines() {
    std::string lines[13];
    for (std::string& value : lines) {
        std::string line;
        if (!DoorStart.ConfigFile.ReadLine(line)) {
            DoorStart.ConfigFile.Close();
            const int lineNumber = static_cast<int>(&value - lines) + 5;
            FailWithCode(CodeReadPastEnd, "Configuration file ( " + WholePath(DoorStart.ConfigFile.Path()) +
                                              " ) ends before line " + std::to_string(lineNumber));
        }
        value = TrimRight(line);
    }
    DoorStart.ConfigFile.Close();
    // A NUL byte would cut a path short where it is opened.
    for (int index : {0, 3, 5, 7, 9, 11}) {
        if (lines[index].find('\0') == std::string::npos) continue;
        FailWithCode(CodeBadFileName, "Configuration file ( " + WholePath(DoorStart.ConfigFile.Path()) + " ) line " +
                                          std::to_string(index + 5) + " has a NUL byte in the path");
    }
    // Game line 1 is a directory prefix ending in a separator (or empty).
    GameSession.ScoreFilePath = lines[0] + ScoreFileName;
    // Lines 2 and 3 are reserved.
    for (int k = 1; k <= TopicCount; ++k) {
        GameSession.Topics[k - 1].FilePath = lines[2 * k + 1];
        GameSession.Topics[k - 1].DisplayName = lines[2 * k + 2];
    }
}
