// The game's entry: start-up after the door library, title screen, main
// menu, end of the session. Never returns normally: it ends in DoorClose.
#pragma once

#include <string>

void RunLetterfall(const std::string& commandTail);

// Everything after the error handler is installed: the date, the game's
// configuration lines, the caller's name, the graphics check, topic 1, the
// title screen and the main menu.
void StartGame();

// The message for a caller without ANSI graphics, then DoorClose.
void RefuseWithoutGraphics();

// Every piece of the game's state back to its state at program start: the
// session record, the puzzle list, the round and the random generator.
void ResetGameState();
