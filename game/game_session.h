// The game's configuration and the state of one run (one caller), alive from
// start-up until DoorClose, and the screen helpers every game screen uses.
#pragma once

#include <cstdint>
#include <string>

constexpr int TopicCount = 5;

struct TopicEntry {
    std::string FilePath;
    std::string DisplayName;
};

struct GameSessionRecord {
    std::string ScoreFilePath;          // game line 1 + "LFALL.SCR"
    TopicEntry Topics[TopicCount];      // game lines 4 to 13
    std::string PlayerName;             // the caller's name, taken once
    std::string Today;                  // YYMMDD of the start-up
    int16_t SessionTotal = 0;           // sum of the solved games' scores
    std::string BlankLine;              // 78 blanks
    int16_t ScoreRetries = 0;           // access failures on the score file
};

extern GameSessionRecord GameSession;

// Back to the state at program start (for tests).
void ResetGameSession();

// The date as six digits YYMMDD.
std::string DateYymmdd(int year, int month, int day);

// Clears the caller's screen with the ANSI erase-display sequence.
void EraseScreen();

// EraseScreen and the game's banner on row 1; every game screen starts so.
void ShowBanner();
