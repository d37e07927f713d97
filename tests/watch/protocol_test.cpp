// The watch protocol: frames, session info and screen updates.
#include "watch/watch_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/screen.h"

namespace {

struct Screen {
    uint8_t Cells[ScreenBytes];
    Screen() {
        for (int i = 0; i < ScreenBytes; i += 2) {
            Cells[i] = ' ';
            Cells[i + 1] = 7;
        }
    }
    void Put(int row, int column, std::string_view text, uint8_t attribute) {
        for (size_t i = 0; i < text.size(); ++i) {
            const int cell = (row - 1) * ScreenColumns + column - 1 + static_cast<int>(i);
            Cells[cell * 2] = static_cast<uint8_t>(text[i]);
            Cells[cell * 2 + 1] = attribute;
        }
    }
};

TEST(WatchProtocol, FramesComeOutWholeHoweverTheBytesArrive) {
    std::string bytes;
    AppendFrame(bytes, WatchFrame::Keys, std::string("\0D", 2));
    AppendFrame(bytes, WatchFrame::Hello, "v");
    AppendFrame(bytes, WatchFrame::ShellDone, "");
    EXPECT_EQ(bytes, std::string("k\0\2\0Dh\0\1vd\0\0", 12));

    FrameReader reader;
    std::vector<std::pair<uint8_t, std::string>> frames;
    uint8_t kind = 0;
    std::string payload;
    // One byte at a time: nothing comes out before a frame is whole.
    for (char byte : bytes) {
        reader.Feed(&byte, 1);
        while (reader.Next(kind, payload)) frames.emplace_back(kind, payload);
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], std::make_pair(WatchFrame::Keys, std::string("\0D", 2)));
    EXPECT_EQ(frames[1], std::make_pair(WatchFrame::Hello, std::string("v")));
    EXPECT_EQ(frames[2], std::make_pair(WatchFrame::ShellDone, std::string()));
    EXPECT_FALSE(reader.Broken());
}

TEST(WatchProtocol, AnOversizedFrameBreaksTheReader) {
    FrameReader reader;
    const char head[3] = {'k', static_cast<char>(0xFF), static_cast<char>(0xFF)};
    reader.Feed(head, 3);
    uint8_t kind = 0;
    std::string payload;
    EXPECT_FALSE(reader.Next(kind, payload));
    EXPECT_TRUE(reader.Broken());
}

TEST(WatchProtocol, SessionInfoRoundTrip) {
    const WatchInfo info{12, "ROSA DELGADO", "Animals", 57, ""};
    WatchInfo back;
    ASSERT_TRUE(DecodeWatchInfo(EncodeWatchInfo(info), back));
    EXPECT_EQ(back, info);
    const std::string encoded = EncodeWatchInfo(info);
    EXPECT_FALSE(DecodeWatchInfo(encoded.substr(0, encoded.size() - 1), back));
    EXPECT_FALSE(DecodeWatchInfo(encoded + "x", back));

    // A door server's session names the caller's BBS too.
    const WatchInfo served{3, "Rosa Delgado", "Animals", 60, "lantern"};
    ASSERT_TRUE(DecodeWatchInfo(EncodeWatchInfo(served), back));
    EXPECT_EQ(back, served);
    const std::string withBbs = EncodeWatchInfo(served);
    EXPECT_FALSE(DecodeWatchInfo(withBbs.substr(0, withBbs.size() - 1), back));
}

TEST(WatchProtocol, ScreenUpdatesCarryOnlyWhatChanged) {
    Screen before, now;
    now.Put(1, 1, "Hello", 0x1E);
    now.Put(25, 76, "10:45", 0x70);

    // The first update is the whole screen.
    const std::string whole = EncodeScreenUpdate(nullptr, 0, 0, now.Cells, 3, 4);
    EXPECT_EQ(whole.size(), 2u + 4u + ScreenBytes);
    Screen shown;
    int row = 0, column = 0;
    ASSERT_TRUE(ApplyScreenUpdate(whole, shown.Cells, row, column));
    EXPECT_EQ(std::memcmp(shown.Cells, now.Cells, ScreenBytes), 0);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 4);

    // Then the changed cells: two short runs, not the screen.
    const std::string update = EncodeScreenUpdate(before.Cells, 3, 4, now.Cells, 3, 4);
    EXPECT_EQ(update.size(), 2u + (4u + 5 * 2) + (4u + 5 * 2));
    Screen applied;
    ASSERT_TRUE(ApplyScreenUpdate(update, applied.Cells, row, column));
    EXPECT_EQ(std::memcmp(applied.Cells, now.Cells, ScreenBytes), 0);

    // Nothing changed: nothing to send; the cursor alone is sent alone.
    EXPECT_EQ(EncodeScreenUpdate(now.Cells, 3, 4, now.Cells, 3, 4), "");
    EXPECT_EQ(EncodeScreenUpdate(now.Cells, 3, 4, now.Cells, 5, 6), std::string("\5\6", 2));
}

TEST(WatchProtocol, MalformedScreenUpdatesAreRefused) {
    Screen shown;
    int row = 0, column = 0;
    const std::vector<std::string> bad = {
        "",                                      // no cursor
        std::string("\0\1", 2),                  // row 0
        std::string("\x1A\1", 2),                // row 26
        std::string("\1\x51", 2),                // column 81
        std::string("\1\1\0\0\0", 5),            // a run head cut short
        std::string("\1\1\x07\xD0\0\1AA", 8),    // first cell 2000, past the end
        std::string("\1\1\x07\xCF\0\2AAAA", 10), // cell 1999 and one past it
        std::string("\1\1\0\0\0\2AA", 8),        // two cells, one given
    };
    for (const std::string& payload : bad)
        EXPECT_FALSE(ApplyScreenUpdate(payload, shown.Cells, row, column)) << testing::PrintToString(payload);
}

}  // namespace
