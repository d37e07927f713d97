// CALLINFO.BBS (Wildcat): one item per line. The door reads lines 1 to 29
// and writes them back; the lines after them (a 36-line file is common)
// come back as they were.
#pragma once

#include <string>

void ReadCallInfo(const std::string& irqText, const std::string& addressText);
void WriteCallInfo();
