// The high-score file LFALL.SCR (record format in game/score_record.h),
// shared by every node of the board.
//
// Each open takes an advisory lock on the whole file: shared while the list
// is read, exclusive for the update's whole read and rewrite, so two nodes
// ending at once never lose a session total. A lock not granted within a
// short bounded wait is an access failure (code 70). The update rewrites the
// 15 records with one write.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/score_record.h"

// The list, and the ENTER prompt after it.
void ShowHighScores();

// Adds the session total for PlayerName with today's date, keeps the best 15.
void RecordHighScore(int16_t total);

// LFALL.SCR as the update would meet it, checked without changing anything:
// an existing file is opened for reading and writing by the update's own
// rules (a link only of the door's user or root, a regular file) and its
// records are read under a shared lock; a missing one needs a directory the
// door may create it in. Raises the game failure the session would meet;
// true when the file exists.
bool CheckHighScoreFile();

// The list's line for one record: name (25), 5 blanks, date, 4 blanks, score.
std::string ScoreListLine(const ScoreRecord& record);

// The update on 15 records in memory: every entry whose name matches the
// player's (trailing blanks removed, case-sensitive) gets the date and the
// total; the player is entry 16 (score 0 when found); the 16 are sorted by
// the game's exchange rule and the best 15 returned, marked "Y".
std::array<ScoreRecord, ScoreTableRecords> UpdatedScoreTable(
    const std::array<ScoreRecord, ScoreTableRecords>& table, const std::string& playerName,
    const std::string& today, int16_t total);

// How long a lock is waited for before the access failure, in milliseconds.
constexpr int ScoreLockWaitMs = 2000;
