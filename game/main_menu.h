// The game's screens between start-up and DoorClose: the title screen, the
// main menu with its topic menu, and the end of the session.
#pragma once

void ShowTitleScreen();

// The 20 lines of the title box, 57 characters each.
const char* const* TitleBoxLines();
constexpr int TitleBoxLineCount = 20;

// The main menu until Q, then the end of the session.
void RunMainMenu();

// The topic menu (main-menu command C).
void ChooseTopic();

// The end of the session after the high-score update: the list, the
// goodbye line, DoorClose.
[[noreturn]] void FinishSession();
