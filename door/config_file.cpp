#include "door/config_file.h"

#include <cstring>

bool ReadConfigStart(const std::string& path, TextFile& file, ConfigStart& start,
                     std::string& problem) {
    const std::string named = "Configuration file ( " + path + " ) ";
    if (!file.Open(path)) {
        problem = named + "cannot be opened: " + std::strerror(file.Error());
        return false;
    }
    std::string* fields[] = {&start.DropFilePath, &start.BoardName, &start.SysopFirstName,
                             &start.SysopLastName};
    int read = 0;
    for (std::string* field : fields) {
        if (!file.ReadLine(*field)) break;
        ++read;
    }
    if (read == 4) return true;
    if (file.Error() != 0)
        problem = named + "cannot be read: " + std::strerror(file.Error());
    else
        problem = named + "has " + std::to_string(read) +
                  (read == 1 ? " line" : " lines") + "; lines 1 to 4 are needed";
    file.Close();
    return false;
}
