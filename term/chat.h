// The sysop's chat inside AskInput: started with F10 on the local keyboard,
// ended with ESC there. While it runs, every key from either side goes to
// one shared chat line and Enter starts a new line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/screen.h"

struct ChatState {
    bool Active = false;
    int64_t StartSecond = 0;   // session clock, when the chat started
    std::string SavedInput;    // the answer typed before the chat
    int SavedMaxLength = 0;
    // Where the prompt began (window 1), set by the prompt before it shows
    // itself.
    int PromptRow = 1, PromptColumn = 1;
    // An ANSI caller's chat runs on a cleared screen and the screen under it
    // is painted back at the end, so the game's screen neither scrolls away
    // nor is lost: the text screen as it was, and its colour.
    bool PaintBack = false;
    std::array<uint8_t, ScreenBytes> Screen{};
    int Foreground = 7, Background = 0;
};

// Shows the banner and the greeting, saves the answer and the maximum length
// and puts the chat line in their place. In an ANSI session the screen is
// kept, and cleared first.
void StartChat(ChatState& chat, int& maxLength);

// Shows the closing banner (in an ANSI session paints the kept screen back
// instead, with the cursor where the prompt began), credits the chat's
// minutes and puts the answer and the maximum length back. The caller shows
// the input line again.
void EndChat(ChatState& chat, int& maxLength);

// Starts a new chat line when the shared line has run to its end, carrying
// the last word along.
void ChatWrap();
// Erases the chat line from the cursor back to `column`, on both sides.
void EraseBack(int column);
// Credits the whole minutes since `startSecond` to the log-off minute (and
// to the minutes added).
void CreditChatTime(int64_t startSecond);
