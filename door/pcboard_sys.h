// PCBOARD.SYS: one 128-byte record at the start of the file, in the
// PCBoard 14 layout or the older PCBoard 12 one. Only the first 128 bytes
// are read; the write-back changes the fields it names and leaves every
// other byte, also those past the record, as it was.
#pragma once

#include <string>

void ReadPcboardSys(const std::string& irqText, const std::string& addressText);
void ReadPcboardSys12(const std::string& irqText, const std::string& addressText);
void WritePcboardSys();
void WritePcboardSys12();
