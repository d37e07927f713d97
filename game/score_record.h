// The high-score file LFALL.SCR: a sequence of 36-byte records with no
// header. The game uses records 1 to 15; topwipe writes 16. The game and
// topwipe share this header and the store on disk (game/score_store.h), so
// both stand alone.
//
//   offset 0   1 byte   in-use mark: "Y" written by the game, "N" by topwipe
//   offset 1  25 bytes  caller's name, left-aligned, blank-padded, cut at 25
//   offset 26  6 bytes  date of the last session, YYMMDD; "000000" = empty
//   offset 32  4 bytes  accumulated score, 32-bit signed, little-endian
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int ScoreRecordSize = 36;
constexpr int ScoreNameWidth = 25;
constexpr int ScoreDateWidth = 6;
constexpr int ScoreTableRecords = 15;    // records the game reads and writes
constexpr int WipedScoreRecords = 16;    // records topwipe writes
constexpr const char* ScoreFileName = "LFALL.SCR";
constexpr const char* EmptySlotDate = "000000";

struct ScoreRecord {
    char InUse = 'N';
    std::string Name = std::string(ScoreNameWidth, ' ');  // always 25 characters
    std::string Date = EmptySlotDate;                      // always 6 characters
    int32_t Score = 0;
};

using ScoreRecordBytes = std::array<uint8_t, ScoreRecordSize>;

// Fixed-width text: padded with blanks on the right or cut.
inline std::string FixedWidth(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

inline ScoreRecordBytes EncodeScoreRecord(const ScoreRecord& record) {
    ScoreRecordBytes bytes{};
    bytes[0] = static_cast<uint8_t>(record.InUse);
    std::string name = FixedWidth(record.Name, ScoreNameWidth);
    std::string date = FixedWidth(record.Date, ScoreDateWidth);
    for (int i = 0; i < ScoreNameWidth; ++i) bytes[1 + i] = static_cast<uint8_t>(name[i]);
    for (int i = 0; i < ScoreDateWidth; ++i) bytes[26 + i] = static_cast<uint8_t>(date[i]);
    uint32_t score = static_cast<uint32_t>(record.Score);
    for (int i = 0; i < 4; ++i) bytes[32 + i] = static_cast<uint8_t>(score >> (8 * i));
    return bytes;
}

inline ScoreRecord DecodeScoreRecord(const uint8_t* bytes) {
    ScoreRecord record;
    record.InUse = static_cast<char>(bytes[0]);
    record.Name.assign(reinterpret_cast<const char*>(bytes + 1), ScoreNameWidth);
    record.Date.assign(reinterpret_cast<const char*>(bytes + 26), ScoreDateWidth);
    uint32_t score = 0;
    for (int i = 0; i < 4; ++i) score |= static_cast<uint32_t>(bytes[32 + i]) << (8 * i);
    record.Score = static_cast<int32_t>(score);
    return record;
}

// The empty record topwipe writes into every slot.
inline ScoreRecord WipedScoreRecord() {
    ScoreRecord record;
    record.InUse = 'N';
    record.Name = FixedWidth("NO ONE", ScoreNameWidth);
    record.Date = EmptySlotDate;
    record.Score = 0;
    return record;
}
