#include "door/config_file.h"

bool ReadConfigStart(const std::string& path, TextFile& file, ConfigStart& start,
                     std::string& problem) {
    const std::string named = "Configuration file ( " + path + " ) ";
    if (!file.Open(path)) {
        problem = named + file.Problem().Reason();
        return false;
    }
    std::string* fields[] = {&start.DropFilePath, &start.BoardName, &start.SysopFirstName,
                             &start.SysopLastName};
    int read = 0;
    for (std::string* field : fields) {
        if (!file.ReadLine(*field)) break;
        ++read;
    }
    if (read == 4 && start.DropFilePath.find('\0') != std::string::npos) {
        problem = named + "line 1 (drop file) has a NUL byte in the path";
    } else if (read == 4) {
        return true;
    } else {
        problem = named + "has " + std::to_string(read) + (read == 1 ? " line" : " lines") +
                  "; lines 1 to 4 are needed";
    }
    file.Close();
    return false;
}
