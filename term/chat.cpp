// The sysop's chat: banners, greeting, word wrap of the shared chat line and
// the time credit that keeps the caller from losing minutes to it.
#include "term/chat.h"

#include <algorithm>

#include "console/window.h"
#include "platform/clock.h"
#include "gatewright/session.h"
#include "term/codes.h"
#include "gatewright/output.h"

namespace {

// Rows of the main window, the part of the screen a chat runs in.
constexpr int MainRows = 23;

// Sends the kept rows of the main window to the caller on a cleared screen,
// each row up to its last cell that is not a plain blank, in the colours of
// its cells.
void PaintKeptScreen(const ChatState& chat) {
    SendRemote(AnsiColorCode(7, 0) + "\x1b[2J");
    for (int row = 1; row <= MainRows; ++row) {
        const uint8_t* cells = chat.Screen.data() + (row - 1) * ScreenColumns * 2;
        int last = ScreenColumns;
        while (last > 0 && cells[(last - 1) * 2] == ' ' && cells[(last - 1) * 2 + 1] == 0x07) --last;
        if (last == 0) continue;
        std::string out = "\x1b[" + std::to_string(row) + ";1f";
        int attribute = -1;
        for (int column = 0; column < last; ++column) {
            const uint8_t character = cells[column * 2];
            if (cells[column * 2 + 1] != attribute) {
                attribute = cells[column * 2 + 1];
                const int blink = (attribute & 0x80) != 0 ? 16 : 0;
                out += AnsiColorCode((attribute & 0x0F) + blink, (attribute >> 4) & 0x07);
            }
            // A control byte kept as a glyph would act on the caller's
            // terminal.
            out.push_back(character < 32 || character == 127 ? ' ' : static_cast<char>(character));
        }
        SendRemote(out);
    }
}

}  // namespace

void StartChat(ChatState& chat, int& maxLength) {
    chat.PaintBack = DoorSession.Graphics == 1 && DoorSession.BaudRate != 1;
    if (chat.PaintBack) {
        std::copy(TextScreen, TextScreen + ScreenBytes, chat.Screen.begin());
        chat.Foreground = static_cast<int>(DoorSession.Foreground);
        chat.Background = static_cast<int>(DoorSession.Background);
        ClearScreen();
    }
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
    if (chat.PaintBack) {
        // The main window's rows as they were, on both sides; the status
        // rows keep what they show now.
        std::copy(chat.Screen.begin(), chat.Screen.begin() + MainRows * ScreenColumns * 2, TextScreen);
        ++ScreenGeneration;
        PaintKeptScreen(chat);
        std::string colour;
        ColorSequence(colour, chat.Foreground, chat.Background);
        SendRemote(colour);
        CursorTo(chat.PromptRow, chat.PromptColumn);
    } else {
        NewLines(3);
        ShowColor("Sysop ended chat at " + ClockTime(), 0, 1, 15);
        NewLines(2);
    }
    DoorSession.InputText = "";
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
