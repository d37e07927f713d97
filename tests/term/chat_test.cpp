// The sysop's chat inside AskInput: banners, greeting, colours, the shared
// chat line with its word wrap, the answer restored, the time credited.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/sysop.h"
#include "platform/clock.h"
#include "gatewright/session.h"
#include "harness/case_name.h"
#include "gatewright/testkit/door_process.h"
#include "input_fixture.h"
#include "term/chat.h"
#include "term/input.h"
#include "gatewright/output.h"

namespace {

const std::string F10 = std::string(1, '\0') + '\x44';
const std::string Esc = "\x1b";
const std::string Greeting = "Hello, JOHN CALLER. This is MORGAN VALE. ";

std::string Green(char c) { return AnsiColorCode(10, 0) + c; }

class ChatTest : public InputTest {};

// A caller who is not on ANSI (AVATAR here, which takes the colour codes
// but no cursor moves) gets the chat below the prompt and the prompt again
// below the chat; an ANSI caller gets the chat on a cleared screen and the
// screen under it painted back, the prompt again where it began.
TEST_F(ChatTest, ChatRunsAndThePromptComesBackWithTheAnswer) {
    const std::string inputLine = AnsiColorCode(14, 0) + "Ask? " + AnsiColorCode(11, 0);
    // F10: banner, greeting; the sysop's keys in light green.
    const std::string chat = "\r\n\r\n\r\n" + AnsiColorCode(15, 0) + "Sysop started chat at 10:00\r\n" + "\r\n" +
                             AnsiColorCode(10, 0) + Greeting + Green('h') + Green('i') + "\r\n" + Green('y') +
                             Green('o');
    struct Case {
        float graphics;
        std::string expected;
    } cases[] = {
        {2, inputLine + AnsiColorCode(11, 0) + "Jo" + chat +
                // ESC: closing banner, then the prompt and the answer so far again.
                "\r\n\r\n\r\n" + AnsiColorCode(15, 0) + "Sysop ended chat at 10:00\r\n" + "\r\n\r\n" +
                inputLine + "Jo" + AnsiColorCode(11, 0) + "e\r\n"},
        {1, inputLine + AnsiColorCode(11, 0) + "Jo" + AnsiColorCode(11, 0) + "\x1b[2J\x1b[H" + chat +
                // ESC: the screen as it was, the colour, the prompt's place.
                AnsiColorCode(7, 0) + "\x1b[2J" + "\x1b[1;1f" + AnsiColorCode(14, 0) + "Ask? " +
                AnsiColorCode(11, 0) + "Jo" + AnsiColorCode(11, 0) + "\x1b[1;1f" + inputLine + "Jo" +
                AnsiColorCode(11, 0) + "e\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graphics);
        TearDown();
        SetUp();
        OpenCallerLine();
        DoorSession.Graphics = c.graphics;
        QueueLocalKeys("Jo" + F10 + "hi\ryo" + Esc + "e\r");
        AskInput("Ask? ", 0, 0, 14);
        EXPECT_EQ(DoorSession.InputText, "Joe");
        EXPECT_EQ(CallerReceived(), c.expected);
        // No whole minute passed: nothing credited.
        EXPECT_EQ(DoorSession.AddedMinutes, 0);
    }
}

TEST_F(ChatTest, F10DuringAChatDoesNothing) {
    OpenCallerLine();
    QueueLocalKeys(F10 + "a" + F10 + "b" + Esc + "\r");
    AskInput("Ask? ", 0, -1, 14);
    std::string received = CallerReceived();
    EXPECT_EQ(Occurrences(received, "Sysop started chat"), 1);
    EXPECT_NE(received.find(Green('a') + Green('b')), std::string::npos);
    // The hot key came back with the prompt: Enter ends it empty.
    EXPECT_EQ(DoorSession.InputText, "");
}

TEST_F(ChatTest, LongLinesWrapAtTheLastWord) {
    // The chat's lines are looked at after it: a session that is not ANSI,
    // where they stay on the screen.
    OpenCallerLine();
    DoorSession.Graphics = 2;
    // The greeting is 41 characters; the 37th typed character reaches column
    // 79, where the partial word "la" moves to the next line.
    QueueLocalKeys(F10 + "the quick brown fox jumps over the lazy dogs" + Esc + "\r");
    AskInput("Ask? ", 0, 0, 14);
    std::string received = CallerReceived();
    EXPECT_NE(received.find(Green('l') + Green('a') + "\b \b\b \b\b \b\r\nla" + Green('z')),
              std::string::npos)
        << received;
    VtScreen caller;
    caller.Feed(received);
    int row = 1;
    while (row <= 25 && caller.Row(row).rfind("Hello,", 0) != 0) ++row;
    ASSERT_LE(row, 24);
    EXPECT_EQ(caller.Row(row), Greeting + "the quick brown fox jumps over the" + std::string(5, ' '));
    EXPECT_EQ(caller.Row(row + 1).substr(0, 10), "lazy dogs ");
    int localRow = 1;
    while (localRow <= 23 && ScreenRowText(localRow).rfind("Hello,", 0) != 0) ++localRow;
    ASSERT_LE(localRow, 22);
    EXPECT_EQ(ScreenRowText(localRow), caller.Row(row));
    EXPECT_EQ(ScreenRowText(localRow + 1).substr(0, 10), "lazy dogs ");
}

TEST_F(ChatTest, TypedTextComesBackAsTyped) {
    // The chat's lines are looked at after it: a session that is not ANSI,
    // where they stay on the screen.
    OpenCallerLine();
    DoorSession.Graphics = 2;
    // "@" signs in the answer before the chat, and a wrap inside an address:
    // both are written again as typed, not as codes or macros.
    QueueLocalKeys("a@b@" + F10 + "write to me at the address joe@example.org" + Esc + "\r");
    AskInput("Ask? ", 0, 0, 14);
    EXPECT_EQ(DoorSession.InputText, "a@b@");
    std::string received = CallerReceived();
    // The blank and the partial word (11 columns) erased, the word again on
    // the next line, and typing goes on after it.
    std::string wrap;
    for (int i = 0; i < 11; ++i) wrap += "\b \b";
    wrap += "\r\njoe@exampl" + Green('e');
    EXPECT_NE(received.find(wrap), std::string::npos) << received;
    // After the chat: the prompt and the answer as typed.
    const std::string end =
        AnsiColorCode(14, 0) + "Ask? " + AnsiColorCode(11, 0) + "a@b@" + AnsiColorCode(11, 0) + "\r\n";
    ASSERT_GE(received.size(), end.size());
    EXPECT_EQ(received.substr(received.size() - end.size()), end);
    VtScreen caller;
    caller.Feed(received);
    int row = 1;
    while (row <= 25 && caller.Row(row).rfind("Hello,", 0) != 0) ++row;
    ASSERT_LE(row, 24);
    EXPECT_EQ(caller.Row(row + 1).substr(0, 16), "joe@example.org ");
    int localRow = 1;
    while (localRow <= 23 && ScreenRowText(localRow).rfind("Hello,", 0) != 0) ++localRow;
    ASSERT_LE(localRow, 22);
    EXPECT_EQ(ScreenRowText(localRow + 1).substr(0, 16), "joe@example.org ");
}

TEST_F(ChatTest, OneLongWordIsLeftToTheTerminal) {
    OpenCallerLine();
    // After Enter the chat line is empty; 78 letters bring the cursor to
    // column 79 with no blank to wrap at, and the typing goes on.
    QueueLocalKeys(F10 + "\r" + std::string(78, 'x') + "yyyyy" + Esc + "\r");
    AskInput("Ask? ", 0, 0, 14);
    std::string received = CallerReceived();
    EXPECT_NE(received.find(Green('x') + Green('y') + Green('y') + Green('y') + Green('y') + Green('y')),
              std::string::npos);
    EXPECT_EQ(received.find('\b'), std::string::npos);
}

struct CreditCase {
    const char* name;
    int hour, minute, second;
    int64_t chatMs;
    int minutes;
};

const CreditCase WholeChatMinutesAreCreditedCases[] = {
    {"under a minute", 10, 0, 0, 59999, 0},
    {"one minute", 10, 0, 0, 60000, 1},
    {"two and a half", 10, 0, 30, 179000, 2},
    {"across midnight", 23, 59, 30, 150000, 2},
    {"three hours", 23, 0, 0, 3 * 3600000, 180},
};

void PrintTo(const CreditCase& c, std::ostream* os) { *os << CaseName(c.name); }

class ChatTestWholeChatMinutesAreCredited
    : public ChatTest, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(ChatTestWholeChatMinutesAreCredited, Each) {
    const CreditCase& c = GetParam();
    StartClock(c.hour, c.minute, c.second, 30);
    float logoff = DoorSession.LogoffMinute;
    DoorSession.AddedMinutes = 4;
    int64_t start = SessionSecond();
    AdvanceFakeClock(c.chatMs);
    CreditChatTime(start);
    EXPECT_EQ(DoorSession.LogoffMinute, logoff + c.minutes);
    EXPECT_EQ(DoorSession.AddedMinutes, 4 + c.minutes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChatTestWholeChatMinutesAreCredited, ::testing::ValuesIn(WholeChatMinutesAreCreditedCases),
                         ::testing::PrintToStringParamName());

TEST_F(ChatTest, StartOnAClockOfTheDayBeforeMidnight) {
    // A start given as seconds of the day, after the clock wrapped: 86340 is
    // 23:59:00, now is 00:00:30 of the session's day, 90 seconds later.
    StartClock(0, 0, 30, 30);
    float logoff = DoorSession.LogoffMinute;
    CreditChatTime(86340);
    EXPECT_EQ(DoorSession.LogoffMinute, logoff + 1);
    EXPECT_EQ(DoorSession.AddedMinutes, 1);
}

}  // namespace
