// The text writers on a recording sink: for each text, the bytes the caller
// gets and the local window's text with its colour changes, with no line
// and no screen in between.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/clock.h"
#include "gatewright/session.h"
#include "harness/door_state.h"
#include "harness/recording_sink.h"
#include "term/codes.h"
#include "gatewright/output.h"

namespace {

class WriterSink : public ::testing::Test {
protected:
    void SetUp() override {
        StartDoorLibrary();
        inUse.emplace(sink);
        SetFakeClock(EpochMsOf(2026, 3, 10, 12, 0, 0));
        MarkSessionStart();
        DoorSession.LogoffMinute = 12 * 60 + 60;
        DoorSession.Graphics = 1;
        DoorSession.Foreground = 7;
        DoorSession.Background = 0;
        DoorSession.CallerName = "ANN LEE";
        DoorSession.FirstName = "ANN";
    }
    void TearDown() override {
        inUse.reset();
        ResetDoorLibrary();
    }

    RecordingSink sink;
    std::optional<SinkInUse> inUse;
};

enum class Writer { Coded, Typed, Literal };

struct Case {
    Writer writer;
    std::string text;
    std::string caller;
    std::string local;
};

const Case Cases[] = {
    // The code writer (current colour, no colour of its own before the text).
    {Writer::Coded, "plain", "plain", "plain"},
    {Writer::Coded, "@X1EHi", "\x1b[1;33;44mHi", "[14,1]Hi"},
    {Writer::Coded, "@X0Cr@X07g", "\x1b[1;31;40mr\x1b[0;37;40mg", "[12,0]r[7,0]g"},
    {Writer::Coded, "@Xbb@Xii@Xnn", "bin", "[23,0]b[0,7]i[7,0]n"},
    {Writer::Coded, "A@X", "A\x1b[0;30;40m", "A[0,0]"},
    {Writer::Coded, "a@@b", "ab", "ab"},
    {Writer::Coded, "mail@home", "mailome", "mailome"},
    {Writer::Coded, "Hi @USER@!", "Hi ANN LEE!", "Hi ANN LEE!"},
    {Writer::Coded, "@NOSUCH@x", "x", "x"},
    {Writer::Coded, "@BEEP@!", "\a!", "!"},
    {Writer::Coded, "@FIRST@", "Ann", "Ann"},
    {Writer::Coded, "@MINLEFT@", " 60", " 60"},
    // Typed and literal text: the colour first, then every character as it
    // stands; literal text shows control bytes as "?" and ends its lines.
    {Writer::Typed, "a@X1E@USER@", "\x1b[1;33;40ma@X1E@USER@", "[14,0]a@X1E@USER@"},
    {Writer::Literal, "b@X1\x1b[2J", "\x1b[1;33;40mb@X1?[2J\r\n", "[14,0]b@X1?[2J\r\n"},
};

void Write(const Case& c) {
    switch (c.writer) {
    case Writer::Coded:
        WriteCoded(c.text);
        break;
    case Writer::Typed:
        ShowTyped(c.text, 14);
        break;
    case Writer::Literal:
        ShowLiteral(c.text, 1, 14);
        break;
    }
}

TEST_F(WriterSink, EachTextGivesTheseCallerBytesAndLocalCells) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.text);
        sink.Clear();
        DoorSession.Foreground = 7;
        DoorSession.Background = 0;
        Write(c);
        EXPECT_EQ(sink.caller, c.caller);
        EXPECT_EQ(sink.local, c.local);
    }
}

// With the local echo off the characters reach the caller alone, whichever
// writer sends them; colours and macro values still show locally.
TEST_F(WriterSink, LocalEchoOffKeepsTheCharactersOffTheLocalWindow) {
    DoorSession.LocalEchoOff = 1;
    for (const Case& c : {Case{Writer::Coded, "x@USER@", "xANN LEE", "ANN LEE"},
                          Case{Writer::Typed, "ab", "\x1b[1;33;40mab", "[14,0]"},
                          Case{Writer::Literal, "ab", "\x1b[1;33;40mab\r\n", "[14,0]\r\n"}}) {
        SCOPED_TRACE(c.text);
        sink.Clear();
        Write(c);
        EXPECT_EQ(sink.caller, c.caller);
        EXPECT_EQ(sink.local, c.local);
    }
}

// Every writer draws the status area first; it goes to the other window.
TEST_F(WriterSink, TheStatusAreaIsDrawnInItsOwnWindow) {
    WriteCoded("x");
    EXPECT_NE(sink.status.find("ANN LEE"), std::string::npos) << sink.status;
    EXPECT_EQ(sink.local, "x");
    EXPECT_EQ(DoorSession.CurrentWindow, 1);
}

}  // namespace
