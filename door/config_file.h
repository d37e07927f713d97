// The door library's part of the configuration file: lines 1 to 4.
#pragma once

#include <string>

#include "door/textfile.h"

struct ConfigStart {
    std::string DropFilePath;    // line 1
    std::string BoardName;       // line 2
    std::string SysopFirstName;  // line 3
    std::string SysopLastName;   // line 4
};

// Opens `path` into `file` and reads lines 1 to 4, each whole (only the line
// end removed), leaving the file at line 5. A failure says what is wrong
// with the file (door/textfile.h; FileProblemLine words it).
Failure ReadConfigStart(const std::string& path, TextFile& file, ConfigStart& start);
