// The service routine: the More prompt, the press-a-key prompt and names
// put into name case, driven through ServiceCommand, ServiceArg and
// ServiceResult.
#include <string>

#include "door/session.h"
#include "door/text_helpers.h"
#include "term/codes.h"
#include "term/display.h"
#include "term/input.h"
#include "term/output.h"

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

// First letter and every small letter right after a full stop, apostrophe
// or blank made capitals; other capitals made small.
void Name() {
    if (DoorSession.ServiceArg.empty()) return;
    std::string name = TrimBoth(DoorSession.ServiceArg);
    if (!name.empty()) name[0] = UpperAscii(name[0]);
    const std::size_t length = name.size();
    std::size_t i = 1;
    while (i < length) {
        const char c = name[i];
        if (c == '.' || c == '\'' || c == ' ') {
            if (i + 1 < length) name[i + 1] = UpperAscii(name[i + 1]);
            i += 2;
            continue;
        }
        name[i] = LowerAscii(c);
        ++i;
    }
    DoorSession.ServiceResult = name;
}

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
