#include "game/game_session.h"

#include <cstdio>

#include "door/failure_report.h"
#include "door/dooropen.h"
#include "door/text_helpers.h"
#include "game/game_failure.h"
#include "game/score_record.h"
#include "term/codes.h"
#include "term/output.h"

GameSessionRecord GameSession;

void ResetGameSession() { GameSession = GameSessionRecord{}; }

std::string DateYymmdd(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", year % 100, month % 100, day % 100);
    return text;
}

// Erase and home: terminals of today leave the cursor where it was on an
// erase, so the screen drawn next would start wherever the BBS left it.
void EraseScreen() { ShowPlain("\x1b[2J\x1b[H", 1); }

void ShowBanner() {
    EraseScreen();
    CursorTo(1, 2);
    ShowColor("        A Letterfall Lite BBS Game  Version 1.1       ", 0, 1, 10);
}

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
