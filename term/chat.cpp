// The sysop's chat: banners, greeting, word wrap of the shared chat line and
// the time credit that keeps the caller from losing minutes to it.
#include "term/chat.h"

#include "console/window.h"
#include "platform/clock.h"
#include "door/session.h"
#include "term/codes.h"
#include "term/output.h"

void StartChat(ChatState& chat, int& maxLength) {
    NewLines(3);
    ShowColor("Sysop started chat at " + ClockTime(), 0, 1, 15);
    NewLines(1);
    std::string greeting =
        "Hello, " + DoorSession.CallerName + ". This is " + DoorSession.SysopName + ". ";
    ShowColor(greeting, 0, 0, 10);
    chat.SavedInput = DoorSession.InputText;
    chat.SavedMaxLength = maxLength;
    // The chat line starts with the greeting, so the word wrap measures the
    // line the screen shows.
    DoorSession.InputText = greeting;
    maxLength = 0;
    chat.Active = true;
    chat.StartSecond = SessionSecond();
}

void EndChat(ChatState& chat, int& maxLength) {
    chat.Active = false;
    NewLines(3);
    ShowColor("Sysop ended chat at " + ClockTime(), 0, 1, 15);
    DoorSession.InputText = "";
    NewLines(2);
    maxLength = chat.SavedMaxLength;
    CreditChatTime(chat.StartSecond);
    DoorSession.InputText = chat.SavedInput;
}

void CreditChatTime(int64_t startSecond) {
    // The session clock does not wrap at midnight; a start after now can
    // only come from a clock of the day, which wrapped.
    int64_t now = SessionSecond();
    if (startSecond > now) now += 86400;
    int64_t minutes = (now - startSecond) / 60;
    DoorSession.LogoffMinute += static_cast<float>(minutes);
    DoorSession.AddedMinutes += static_cast<float>(minutes);
}

void EraseBack(int column) {
    int row = 0, cursorColumn = 0;
    int16_t status = 0;
    WinGetCursor(DoorSession.CurrentWindow, row, cursorColumn, status);
    for (int c = column; c < cursorColumn; ++c) {
        LocalPrint("\b \b", 0);
        if (DoorSession.BaudRate != 1) SendRemote("\b \b");
    }
}

void ChatWrap() {
    std::string& line = DoorSession.InputText;
    std::string::size_type blank = line.rfind(' ');
    if (blank == std::string::npos) {
        // One long word: the terminal wraps it by itself.
        line.clear();
        return;
    }
    int position = static_cast<int>(blank) + 1;  // column of the blank
    EraseBack(position);
    NewLines(1);
    line = line.substr(blank + 1);
    ShowTyped(line, -5);
}
