// Code page 437 to UTF-8 and back, as a caller's UTF-8 terminal needs it.
#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "term/caller_utf8.h"
#include "term/utf8_probe.h"

namespace {

std::string AsUtf8(const std::string& cp437) {
    std::string out;
    AppendCp437AsUtf8(out, cp437);
    return out;
}

// What a reader makes of `bytes`: the CP437 codes it gave, in order.
std::string Read(Utf8Reader& reader, const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        int code = reader.Take(static_cast<unsigned char>(c));
        if (code >= 0) out += static_cast<char>(code);
    }
    return out;
}

TEST(CallerUtf8, Cp437GoesOutAsUtf8) {
    struct Case {
        std::string cp437, utf8;
    };
    const Case cases[] = {
        {"plain \x1B[1;33mASCII\r\n\x07\x7F", "plain \x1B[1;33mASCII\r\n\x07\x7F"},
        {"caf\x82", "caf\xC3\xA9"},                      // é, two bytes
        {"\xC4\xB3\xDB", "\xE2\x94\x80\xE2\x94\x82\xE2\x96\x88"},  // ─│█, three bytes
        {"\x9E\xE1\xFF", "\xE2\x82\xA7\xC3\x9F\xC2\xA0"},  // ₧ ß and the no-break space
    };
    for (const Case& c : cases) EXPECT_EQ(AsUtf8(c.cp437), c.utf8) << c.cp437;
}

TEST(CallerUtf8, EveryHighCodeComesBackThroughTheReader) {
    for (int code = 128; code < 256; ++code) {
        Utf8Reader reader;
        std::string utf8 = AsUtf8(std::string(1, static_cast<char>(code)));
        EXPECT_EQ(Read(reader, utf8), std::string(1, static_cast<char>(code))) << code;
        EXPECT_EQ(Cp437FromUnicode(Cp437Unicode[code]), code);
    }
}

TEST(CallerUtf8, TheCallersUtf8BecomesCp437) {
    struct Case {
        const char* what;
        std::string utf8, cp437;
    };
    const Case cases[] = {
        {"ASCII and control bytes", "Ab\r\x1B\x7F", "Ab\r\x1B\x7F"},
        {"letters the code page has", "\xC3\xA9\xC3\x87\xC3\xB1", "\x82\x80\xA4"},   // éÇñ
        {"letters it lacks are left out", "a\xCE\xBB" "b\xD8\xB9" "c\xE2\x82\xAC", "abc"},  // λ ع €
        {"four-byte characters are left out", "x\xF0\x9F\x98\x80y", "xy"},
        {"graphic forms of control codes", "\xE2\x98\xBA\xE2\x8C\x82", ""},  // ☺ ⌂
        {"a stray continuation byte", "a\x80\xBF" "b", "ab"},
        {"a character cut short by ASCII", "\xC3" "a\xE2\x94" "b", "ab"},
        {"a character cut short by another", "\xC3\xC3\xA9", "\x82"},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF\xC1\x81", ""},
        {"surrogates and beyond U+10FFFF", "\xED\xA0\x80\xF4\x90\x80\x80\xF5\x80", ""},
    };
    for (const Case& c : cases) {
        Utf8Reader reader;
        EXPECT_EQ(Read(reader, c.utf8), c.cp437) << c.what;
    }
}

TEST(CallerUtf8, ACharacterSplitAcrossReadsIsPutTogether) {
    Utf8Reader reader;
    EXPECT_EQ(reader.Take(0xE2), -1);
    EXPECT_TRUE(reader.InCharacter());
    EXPECT_EQ(reader.Take(0x94), -1);
    EXPECT_TRUE(reader.InCharacter());
    EXPECT_EQ(reader.Take(0x80), 0xC4);
    EXPECT_FALSE(reader.InCharacter());
}

}  // namespace

namespace {

TEST(Utf8Probe, TheColumnOfACursorPositionReport) {
    struct Case {
        const char* bytes;
        int column;
    };
    const Case cases[] = {
        {"\x1b[12;2R", 2},
        {"typed\x1b[1;3Rafter", 3},
        {"\x1b[1;3R\x1b[1;2R", 2},
        {"\x1b[1;2", 0},
        {"\x1b[;2R", 0},
        {"\x1b[5;R", 0},
        {"\x1b[5R", 0},
        {"\x1b[A\x1b[24;80R", 80},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ReportedColumn(c.bytes), c.column) << c.bytes;
}

}  // namespace
