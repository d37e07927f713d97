// The drop-file targets: the input is the drop file. The reader runs as at
// start-up, with the caller on a fake line; a file it accepts must also be
// written back, since the reader and the write-back check each item by the
// same rule. A write-back that refuses a file the reader took leaves the
// file as it was: the target stops on it as a finding.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "door/session.h"
#include "fuzz_door.h"

using DropFileReader = void (*)(const std::string& irqText, const std::string& addressText);
using DropFileWriter = void (*)();

inline int FuzzDropFile(const char* kind, const char* fileName, DropFileReader reader,
                        DropFileWriter writer, const uint8_t* data, std::size_t size) {
    FuzzFreshDoor();
    FakeCaller caller("");
    DoorSession.DropFileType = kind;
    DoorSession.SysopFirstName = "MORGAN";
    DoorSession.SysopLastName = "VALE";
    const std::string path = FuzzPutFile(fileName, FuzzText(data, size));
    DoorSession.DropFilePath = path;
    if (!RunDoor([&] { reader("", ""); })) return 0;

    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) std::abort();
    RunDoor(writer);
    struct stat after {};
    if (::stat(path.c_str(), &after) != 0) std::abort();
    // The write-back puts a new file in place (a rename over the old one).
    if (after.st_ino == before.st_ino)
        FuzzFinding(std::string(fileName) + " was accepted by its reader but refused by its write-back");
    return 0;
}
