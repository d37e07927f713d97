// Display services above the plain output path: the service
// routine (More, press-a-key, name case), the erase of the prompt line and
// the highlighted message.
#include "gatewright/display.h"

#include <cstdint>
#include <string>

#include "console/window.h"
#include "gatewright/session.h"
#include "session/text_helpers.h"
#include "term/codes.h"
#include "term/input.h"
#include "term/status.h"
#include "gatewright/output.h"

// The service routine: the More prompt, the press-a-key prompt and names
// put into name case, driven through ServiceCommand, ServiceArg and
// ServiceResult.
namespace {

constexpr const char* MorePrompt = "More [@X0CY@X0E]es, [@X0CN@X0E]o, [@X0CC@X0E]ontinous? ";
constexpr const char* PressPrompt =
    "                         Press [@X0CANY KEY@X0E] to continue:";

// Shows a prompt in yellow and takes one key, without a line end after it.
void PromptForKey(const char* prompt) {
    DoorSession.SkipEnterFeed = 1;
    ShowColor(prompt, 0, 0, 14);
    AskInput("", 0, static_cast<int>(DoorSession.HotKeyLength), 14);
}

void More() {
    PromptForKey(MorePrompt);
    // Enter, Space or any other key means yes.
    const std::string& typed = DoorSession.InputText;
    char answer = typed.size() == 1 ? UpperAscii(typed[0]) : 'Y';
    if (answer != 'Y' && answer != 'N' && answer != 'C') answer = 'Y';
    DoorSession.InputText.assign(1, answer);
    DoorSession.ServiceResult = DoorSession.InputText;
    EraseLine();
}

void Press() {
    PromptForKey(PressPrompt);
    EraseLine();
}

// The argument in name case (session/text_helpers.h).
void Name() {
    if (DoorSession.ServiceArg.empty()) return;
    DoorSession.ServiceResult = NameCase(DoorSession.ServiceArg);
}

}  // namespace

void TextService();

namespace {
// Coded texts' @MORE@ and @WAIT@ come here.
[[maybe_unused]] const bool ServiceGiven = (SetCodedService(TextService), true);
}  // namespace

void TextService() {
    DoorSession.ServiceCommand = UpperAscii(DoorSession.ServiceCommand);
    const std::string command = DoorSession.ServiceCommand.substr(0, 4);
    if (command == "MORE") {
        More();
    } else if (command == "PRES") {
        Press();
    } else if (command == "NAME") {
        Name();
    }
}

// Wipes the prompt line after a pause: backspace, blank, backspace for every
// column left of the local cursor, on both sides.
void EraseLine() {
    int row = 0;
    int column = 0;
    int16_t status = 0;
    WinGetCursor(DoorSession.CurrentWindow, row, column, status);
    for (int i = 1; i < column; ++i) {
        LocalPrint("\b \b", 0);
        if (DoorSession.BaudRate != 1) SendRemote("\b \b");
    }
}

// A message with every character coloured by its class: brackets white,
// punctuation yellow, capitals, small letters and digits each in their own
// colour (or the base colour when it is theirs).
namespace {

bool OneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// The colour of a non-blank character; `current` is that of the character
// before.
int ClassColour(char c, int baseColour, int current, bool& insideBrackets) {
    if (OneOf(c, "{(<[")) {
        insideBrackets = true;
        return 15;
    }
    if (OneOf(c, "})>]")) {
        insideBrackets = false;
        return 15;
    }
    if (OneOf(c, ":!$*&+=")) return 14;
    if (c >= 'A' && c <= 'Z') return baseColour == 11 ? 11 : 14;
    if (c >= 'a' && c <= 'z') return baseColour == 10 ? 10 : 13;
    if (c >= '0' && c <= '9') return baseColour == 12 ? 12 : 9;
    return insideBrackets ? 13 : current;
}

}  // namespace

void ShowHighlighted(std::string_view text, int baseColour, int lineFeeds) {
    int current = 0;
    int previous = 0;
    bool insideBrackets = false;
    std::string sequence;
    for (const char c : text) {
        if (c != ' ') current = ClassColour(c, baseColour, current, insideBrackets);
        if (current != previous)
            ColorSequence(sequence, current, static_cast<int>(DoorSession.Background));
        previous = current;
        const std::string_view one(&c, 1);
        LocalPrint(one, 0);
        // The last sequence goes again before every character. It is empty for
        // plain-text callers; AVATAR callers get it as ANSI callers do.
        if (DoorSession.BaudRate != 1) SendRemote(sequence + std::string(one));
    }
    if (lineFeeds > 0) NewLines(lineFeeds);
}
