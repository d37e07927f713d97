// The key reader: Enter forms, escape sequences, UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/key_reader.h"

namespace {

// A piece of "<gap>" stands for the wait running out with nothing read.
const std::string Gap = "<gap>";

std::string KeysOf(const std::vector<std::string>& pieces, bool utf8 = false) {
    CallerKeyReader reader(utf8);
    std::string keys;
    for (const std::string& piece : pieces) {
        if (piece == Gap) {
            reader.GapPassed(keys);
            continue;
        }
        for (char c : piece) reader.Take(static_cast<unsigned char>(c), keys);
    }
    return keys;
}

struct KeyCase {
    const char* what;
    std::vector<std::string> pieces;
    std::string keys;
};

TEST(CallerKeys, EveryFormOfEnterIsOneCr) {
    const KeyCase cases[] = {
        {"CR", {"ab\rc\r"}, "ab\rc\r"},
        {"CR LF", {"ab\r\nc\r\n"}, "ab\rc\r"},
        {"CR NUL", {std::string("ab\r\0c\r\0", 7)}, "ab\rc\r"},
        {"a lone LF", {"ab\nc\n"}, "ab\rc\r"},
        {"CR LF split across reads", {"ab\r", Gap, "\nc"}, "ab\rc"},
        {"two empty lines of each form", {"\r\r", "\r\n\r\n", std::string("\r\0\r\0", 4), "\n\n"},
         "\r\r\r\r\r\r\r\r"},
        {"LF CR is two Enters", {"\n\r"}, "\r\r"},
        {"a NUL not after CR stays a key", {std::string("a\0b", 3)}, std::string("a\0b", 3)},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(KeysOf(c.pieces), c.keys) << c.what;
}

TEST(CallerKeys, EscapeSequencesAreDroppedWhole) {
    const KeyCase cases[] = {
        {"cursor keys", {"a\x1b[A\x1b[Bb"}, "ab"},
        {"F1 in both forms", {"\x1bOP\x1b[11~x"}, "x"},
        {"F5 with parameters", {"\x1b[15~y"}, "y"},
        {"a sequence with modifiers", {"\x1b[1;5Cz"}, "z"},
        {"ESC and a letter", {"\x1b" "c" "\x1bP" "q"}, "q"},
        {"a sequence right after another ESC", {"\x1b\x1b[Aw"}, "\x1bw"},
        {"a lone ESC when nothing follows", {"\x1b", Gap, "c"}, "\x1b" "c"},
        {"an unfinished sequence is dropped at the gap", {"\x1b[1", Gap, "5~"}, "5~"},
        {"ESC then Enter", {"\x1b\r"}, "\x1b\r"},
        {"a control byte cuts a sequence short", {"\x1b[1\r"}, "\r"},
        {"a character set designation", {"\x1b(Bk"}, "k"},
        {"bytes arriving one read at a time", {"\x1b", "[", "2", "4", "~", "e"}, "e"},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(KeysOf(c.pieces), c.keys) << c.what;
}

TEST(CallerKeys, Utf8CharactersBecomeCodePage437) {
    const KeyCase cases[] = {
        {"é and Ç", {"\xC3\xA9\xC3\x87"}, "\x82\x80"},
        {"split across reads", {"\xC3", "\xA9"}, "\x82"},
        {"a letter the code page lacks", {"a\xCE\xBB" "b"}, "ab"},
        {"cut short by the gap", {"\xE2\x94", Gap, "\x80x"}, "x"},
        {"after a sequence and before Enter", {"\x1b[A\xC3\xA9\r\n"}, "\x82\r"},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(KeysOf(c.pieces, true), c.keys) << c.what;
    // Without UTF-8 the bytes are code page 437 as they come.
    EXPECT_EQ(KeysOf({"\xC3\xA9"}), "\xC3\xA9");
}

TEST(CallerKeys, PendingWhileASequenceOrACharacterIsUnfinished) {
    CallerKeyReader reader(true);
    std::string keys;
    EXPECT_FALSE(reader.Pending());
    reader.Take(0x1b, keys);
    EXPECT_TRUE(reader.Pending());
    reader.Take('[', keys);
    EXPECT_TRUE(reader.Pending());
    reader.Take('A', keys);
    EXPECT_FALSE(reader.Pending());
    reader.Take(0xC3, keys);
    EXPECT_TRUE(reader.Pending());
    reader.Take(0xA9, keys);
    EXPECT_FALSE(reader.Pending());
    EXPECT_EQ(keys, "\x82");
}

TEST(CallerKeys, TheGapIsFourCharacterTimesAndNeverUnder50Ms) {
    struct Case {
        int speed;
        int64_t gapMs;
    };
    const Case cases[] = {{300, 134}, {1200, 50}, {600, 67}, {2400, 50}, {38400, 50}, {0, 50}};
    for (const Case& c : cases) EXPECT_EQ(SequenceGapMs(c.speed), c.gapMs) << c.speed;
}

}  // namespace
