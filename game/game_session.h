// The game's configuration and the state of one run (one caller), alive from
// start-up until DoorClose, the screen helpers every game screen uses, and
// the sums its scores are kept with.
#pragma once

#include <cstdint>
#include <limits>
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

// Back to the state at program start.
void ResetGameSession();

// The record is filled from the configuration file by ReadGameLines
// (game/game_lines.h).

// The date as six digits YYMMDD.
std::string DateYymmdd(int year, int month, int day);

// Clears the caller's screen with the ANSI erase-display sequence.
void EraseScreen();

// EraseScreen and the game's banner on row 1; every game screen starts so.
void ShowBanner();

// Sums that stop at the ends of their range instead of wrapping: a game or
// session score stays a 16-bit signed number, a stored score a 32-bit one.
template <typename T>
T SaturatedSum(T base, long long add) {
    long long sum = static_cast<long long>(base) + add;
    if (sum > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    if (sum < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    return static_cast<T>(sum);
}
