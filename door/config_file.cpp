#include "door/config_file.h"

Failure ReadConfigStart(const std::string& path, TextFile& file, ConfigStart& start) {
    if (!file.Open(path)) return file.Problem();
    std::string* fields[] = {&start.DropFilePath, &start.BoardName, &start.SysopFirstName,
                             &start.SysopLastName};
    int read = 0;
    for (std::string* field : fields) {
        if (!file.ReadLine(*field)) break;
        ++read;
    }
    Failure failure;
    if (read == 4 && start.DropFilePath.find('\0') != std::string::npos)
        failure = OwnFailure("read", path, "line 1 (drop file) has a NUL byte in the path");
    else if (read == 4)
        return {};
    else
        failure = OwnFailure("read", path,
                             "has " + std::to_string(read) + (read == 1 ? " line" : " lines") +
                                 "; lines 1 to 4 are needed");
    file.Close();
    return failure;
}
