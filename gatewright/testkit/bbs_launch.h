// The test kit's start of a door as a BBS starts it: a door directory of
// its own with the drop file written for the caller (DOOR.SYS) and the
// configuration file's four lines the kit reads (drop file, board name,
// sysop's first and last name), then the launch options for DoorProcess
// (gatewright/testkit/door_process.h): the caller on a pseudo-terminal
// (PORT=) by default, or on a socket or standard I/O.
#pragma once

#include <string>
#include <vector>

#include "gatewright/testkit/door_process.h"

// The caller the drop file describes.
struct DoorSysCaller {
    std::string Name = "Test Caller";
    std::string Graphics = "GR";  // "GR" ANSI, "NG" plain text
    int MinutesLeft = 60;
};

// DOOR.SYS's first 31 lines (CR LF) for a remote caller on COM1 at 2400.
std::string DoorSysText(const DoorSysCaller& caller);

struct DoorDirectory {
    std::string Path;
    std::string ConfigPath() const { return Path + "/door.cfg"; }
    std::string DropPath() const { return Path + "/DOOR.SYS"; }
};

// A fresh directory with DOOR.SYS for `caller` and door.cfg naming it; the
// lines in `moreConfig` follow the kit's four (a door's own settings).
DoorDirectory MakeDoorDirectory(const DoorSysCaller& caller = {},
                                const std::vector<std::string>& moreConfig = {});

// `program` started in the directory on its configuration file, the way a
// BBS's door line starts it ("program door.cfg PORT=<the caller's line>").
DoorProcessOptions BbsLaunch(const std::string& program, const DoorDirectory& dir);
