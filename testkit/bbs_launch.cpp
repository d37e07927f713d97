#include "gatewright/testkit/bbs_launch.h"

std::string DoorSysText(const DoorSysCaller& caller) {
    const std::vector<std::string> lines = {
        "COM1:", "2400", "8", "1", "N", "0", "0", "0", "0", caller.Name, "Lantern Town", "555 555-0100",
        "555 555-0101", "SECRET", "100", "5", "01/01/24", std::to_string(caller.MinutesLeft * 60),
        std::to_string(caller.MinutesLeft), caller.Graphics, "23", "N", "", "0", "12/31/99", "1", "Z", "0", "0",
        "0", "0",
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

DoorDirectory MakeDoorDirectory(const DoorSysCaller& caller, const std::vector<std::string>& moreConfig) {
    DoorDirectory dir{MakeTempDir()};
    WriteFile(dir.DropPath(), DoorSysText(caller));
    std::string config = dir.DropPath() + "\r\nTest Board\r\nMorgan\r\nVale\r\n";
    for (const std::string& line : moreConfig) config += line + "\r\n";
    WriteFile(dir.ConfigPath(), config);
    return dir;
}

DoorProcessOptions BbsLaunch(const std::string& program, const DoorDirectory& dir) {
    DoorProcessOptions options;
    options.Program = program;
    options.Args = {dir.ConfigPath()};
    options.WorkDir = dir.Path;
    return options;
}
