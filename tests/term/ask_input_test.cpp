// AskInput in-process: answers built from the caller's and the sysop's keys,
// echoed byte for byte; hot keys, maximum lengths, Backspace, the allowed
// keys and the Enter feed.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/sysop.h"
#include "gatewright/session.h"
#include "harness/case_name.h"
#include "input_fixture.h"
#include "platform/lifecycle.h"
#include "term/input.h"
#include "gatewright/output.h"

namespace {

// What the caller receives for the input line of AskInput("Ask? ", 0, n, 14):
// the prompt in its colour, the (empty) answer in the typing colour, and the
// typing colour once more.
std::string InputLine(const std::string& prompt = "Ask? ", const std::string& answer = "") {
    return AnsiColorCode(14, 0) + prompt + AnsiColorCode(11, 0) + answer + AnsiColorCode(11, 0);
}

class AskInputTest : public InputTest {};

struct AnswerCase {
    const char* name;
    std::string callerKeys;
    std::string localKeys;
    int maxLength;
    std::string answer;
    std::string echo;  // what follows the input line on the caller's side
};

const AnswerCase AnswersAndTheirEchoCases[] = {
    {"hot key", "y", "", -1, "y", "y\r\n"},
    {"hot key, Enter first", "\r", "", -1, "", "\r\n"},
    {"hot key after a NUL and a Backspace", std::string("\0\by", 3), "", -1, "y", "y\r\n"},
    {"maximum 3, a fourth key ignored", "abcd\r", "", 3, "abc", "abc\r\n"},
    {"maximum 3, Backspace makes room", "abcd\bde\r", "", 3, "abd", "abc\b \bd\r\n"},
    {"Backspace on an empty answer sends nothing", "\b\bq\r", "", 0, "q", "q\r\n"},
    {"Backspace past the start", "ab\b\b\bc\r", "", 0, "c", "ab\b \b\b \bc\r\n"},
    {"the caller's cursor and function keys are dropped", "a\x1b[Ab\x1bOPc\x1b[15~d\r", "", 0, "abcd",
     "abcd\r\n"},
    {"an ESC and a letter from the caller are dropped whole", "\x1bxy\x1b" "c\r", "", 0, "y", "y\r\n"},
    {"a sequence right after another ESC is dropped", "a\x1b\x1b[Ab\r", "", 0, "ab", "ab\r\n"},
    {"a lone ESC from the caller is neither stored nor echoed", "a\x1b\r", "", 0, "a", "a\r\n"},
    {"the caller's other control bytes are neither stored nor echoed", "a\tb\x01\x07\x0c\x1a" "c\r", "", 0,
     "abc", "abc\r\n"},
    {"CR LF is one Enter", "ab\r\n", "", 0, "ab", "ab\r\n"},
    {"CR NUL is one Enter", std::string("ab\r\0", 4), "", 0, "ab", "ab\r\n"},
    {"a lone LF is Enter", "ab\n", "", 0, "ab", "ab\r\n"},
    {"DEL from the caller erases as Backspace does", "vx\x7f\x7fq\r", "", 0, "q", "vx\b \b\b \bq\r\n"},
    {"a NUL from the caller is dropped", std::string("a\0b\r", 4), "", 0, "ab", "ab\r\n"},
    {"unlimited", std::string(100, 'x') + "\r", "", 0, std::string(100, 'x'),
     std::string(100, 'x') + "\r\n"},
    {"sysop's keys first, then the caller's", "12\r", "ab", 0, "ab12", "ab12\r\n"},
    {"the sysop answers alone", "", "ok\r", 0, "ok", "ok\r\n"},
    {"ESC from the sysop outside a chat is a key", "\r", "\x1b", 0, "\x1b", "\x1b\r\n"},
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << CaseName(c.name); }

class AskInputTestAnswersAndTheirEcho
    : public AskInputTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AskInputTestAnswersAndTheirEcho, Each) {
    const AnswerCase& c = GetParam();
    OpenCallerLine();
    if (!c.callerKeys.empty()) CallerTypes(c.callerKeys);
    QueueLocalKeys(c.localKeys);
    AskInput("Ask? ", 0, c.maxLength, 14);
    EXPECT_EQ(DoorSession.InputText, c.answer);
    EXPECT_EQ(CallerReceived(), InputLine() + c.echo);
}

INSTANTIATE_TEST_SUITE_P(Cases, AskInputTestAnswersAndTheirEcho, ::testing::ValuesIn(AnswersAndTheirEchoCases),
                         ::testing::PrintToStringParamName());

TEST_F(AskInputTest, LocalKeyIsTakenFirstInAPass) {
    OpenCallerLine();
    CallerTypes("C");
    QueueLocalKeys("L");
    AskInput("Ask? ", 0, -1, 14);
    EXPECT_EQ(DoorSession.InputText, "L");
    // The caller's key waited in the line for the next question.
    AskInput("Ask? ", 0, -1, 14);
    EXPECT_EQ(DoorSession.InputText, "C");
    EXPECT_EQ(CallerReceived(), InputLine() + "L\r\n" + InputLine() + "C\r\n");
}

TEST_F(AskInputTest, AllowedKeysLimitTheAnswer) {
    OpenCallerLine();
    DoorSession.AllowedKeys = "0123456789";
    CallerTypes("a1-b2\r");
    AskInput("Ask? ", 0, 0, 14);
    EXPECT_EQ(DoorSession.InputText, "12");
    EXPECT_EQ(CallerReceived(), InputLine() + "12\r\n");
}

TEST_F(AskInputTest, SkipEnterFeedEndsWithoutALineEndOnce) {
    OpenCallerLine();
    DoorSession.SkipEnterFeed = 1;
    CallerTypes("x\r");
    AskInput("Ask? ", 0, 0, 14);
    EXPECT_EQ(DoorSession.SkipEnterFeed, 0);
    CallerTypes("y\r");
    AskInput("Ask? ", 0, 0, 14);
    EXPECT_EQ(CallerReceived(), InputLine() + "x" + InputLine() + "y\r\n");
}

TEST_F(AskInputTest, LineFeedsGoBetweenPromptAndField) {
    OpenCallerLine();
    CallerTypes("z\r");
    AskInput("Ask? ", 2, 0, 14);
    EXPECT_EQ(CallerReceived(),
              AnsiColorCode(14, 0) + "Ask? \r\n\r\n" + AnsiColorCode(11, 0) + AnsiColorCode(11, 0) + "z\r\n");
}

TEST_F(AskInputTest, LocalScreenShowsPromptAndAnswerInTheirColours) {
    OpenCallerLine();
    CallerTypes("hi\r");
    AskInput("Ask? ", 0, 0, 14);
    EXPECT_EQ(ScreenRowText(1).substr(0, 8), "Ask? hi ");
    EXPECT_EQ(ScreenAttr(1, 1), 14);
    EXPECT_EQ(ScreenAttr(1, 6), 11);
    EXPECT_EQ(ScreenAttr(1, 7), 11);
}

TEST_F(AskInputTest, CarrierLossWhileWaitingClosesTheDoor) {
    OpenCallerLine();
    CallerTypes("ab");
    HangUp();
    EXPECT_SESSION_ENDS(AskInput("Ask? ", 0, 0, 14));
    EXPECT_EQ(DoorSession.BaudRate, 1);
    bool shown = false;
    for (int row = 1; row <= 23; ++row)
        if (ScreenRowText(row).rfind("Carrier Dropped...", 0) == 0) {
            shown = true;
            EXPECT_EQ(ScreenAttr(row, 1), 12);
        }
    EXPECT_TRUE(shown);
}

TEST_F(AskInputTest, LocalModeReadsOnlyTheSysop) {
    // BaudRate 1: no line at all; the sysop's keys make the answer.
    QueueLocalKeys("local\r");
    AskInput("Ask? ", 0, 0, 14);
    EXPECT_EQ(DoorSession.InputText, "local");
    EXPECT_EQ(ScreenRowText(1).substr(0, 11), "Ask? local ");
}

}  // namespace
