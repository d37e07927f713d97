#include "door/dropfiles.h"

void ReadPcboardSys(const std::string&, const std::string&) {}
void ReadPcboardSys12(const std::string&, const std::string&) {}
void ReadDoorSys(const std::string&, const std::string&) {}
void ReadCallInfo(const std::string&, const std::string&) {}
void ReadDorInfo(const std::string&, const std::string&) {}
void WritePcboardSys() {}
void WritePcboardSys12() {}
void WriteDoorSys() {}
void WriteCallInfo() {}
void WriteDorInfo() {}
