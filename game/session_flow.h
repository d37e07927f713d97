// The game's top level between DoorOpen and DoorClose: start-up, the
// refusal of callers without graphics, the title screen, the main menu and
// the end of the session.
#pragma once

#include <string>

// Game lines 5 to 17 of the configuration file (left open by DoorOpen at
// line 5): fills ScoreFilePath and Topics, then closes the file. A file that
// ends early is code 62.
void ReadGameLines();

// Everything after the error handler is installed: the date, the game's
// configuration lines, the caller's name, the graphics check, the spinner,
// topic 1, the title screen and the main menu.
void StartGame();

void RefuseWithoutGraphics();
void ShowTitleScreen();

// The 20 lines of the title box, 57 characters each.
const char* const* TitleBoxLines();
constexpr int TitleBoxLineCount = 20;

// The main menu until Q, then the end of the session.
void RunMainMenu();

// The end of the session after the high-score update: the list, the
// goodbye line, DoorClose.
[[noreturn]] void FinishSession();
