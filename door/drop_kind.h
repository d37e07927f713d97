// The drop-file kind named by configuration line 1.
#pragma once

#include <string>
#include <string_view>

// "PCB14" unless the path ends in PCBOARD.SYS ("PCB14"), DOOR.SYS
// ("DOORSYS") or CALLINFO.BBS ("WILDCAT"), or holds DORINFO anywhere
// ("RBBS"); tested in that order, each test overriding the earlier ones. The
// tests ignore case: Linux BBS packages commonly write lower-case names, and
// taking "door.sys" for a PCBOARD.SYS would read the wrong file.
std::string DropKindOfPath(std::string_view line);
