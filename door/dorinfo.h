// DORINFO files (RBBS): one item per line. The door reads lines 1 to 12
// and writes them back; the lines after them come back as they were.
#pragma once

#include <string>

void ReadDorInfo(const std::string& irqText, const std::string& addressText);
void WriteDorInfo();
