// DOOR.SYS: one item per line. The door reads lines 1 to 31 and writes them
// back; the lines after them (a 52-line file is common) come back as they
// were.
#pragma once

#include <string>

void ReadDoorSys(const std::string& irqText, const std::string& addressText);
void WriteDoorSys();
