// The game's entry: start-up after the door library, title screen, main
// menu, end of the session. Never returns normally: it ends in DoorClose.
#pragma once

#include <string>

void RunLetterfall(const std::string& commandTail);
