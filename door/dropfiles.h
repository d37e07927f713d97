// The drop files the door reads at start-up and writes back at the end:
// PCBOARD.SYS (PCBoard 14 and 12 layouts, a 128-byte record), DOOR.SYS,
// CALLINFO.BBS and DORINFO files. One file per kind holds its reader and its
// writer side by side.
#pragma once

#include <string>

void ReadPcboardSys(const std::string& irqText, const std::string& addressText);
void ReadPcboardSys12(const std::string& irqText, const std::string& addressText);
void ReadDoorSys(const std::string& irqText, const std::string& addressText);
void ReadCallInfo(const std::string& irqText, const std::string& addressText);
void ReadDorInfo(const std::string& irqText, const std::string& addressText);

void WritePcboardSys();
void WritePcboardSys12();
void WriteDoorSys();
void WriteCallInfo();
void WriteDorInfo();
