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
// end removed), leaving the file at line 5. On failure returns false with
// `problem` holding one line that names the file and what is wrong.
bool ReadConfigStart(const std::string& path, TextFile& file, ConfigStart& start,
                     std::string& problem);
