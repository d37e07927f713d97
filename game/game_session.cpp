#include "game/game_session.h"

#include <cstdio>

#include "term/codes.h"
#include "gatewright/output.h"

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
