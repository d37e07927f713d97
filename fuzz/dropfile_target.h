// The drop-file targets: the input is the drop file. The kind's reader (from
// the door's table of kinds) runs as at start-up, with the caller on a fake
// line; a file it accepts must also be written back by the kind's writer,
// since the reader and the write-back check each item by the same rule. A
// write-back that refuses a file the reader took leaves the file as it was:
// the target stops on it as a finding. A kind without a writer (read only)
// is read alone.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "door/dropfiles.h"
#include "gatewright/session.h"
#include "fuzz_door.h"

inline int FuzzDropFile(const char* kind, const char* fileName, const uint8_t* data, std::size_t size) {
    const DropFileKind* entry = FindDropFileKind(kind);
    if (entry == nullptr || entry->Read == nullptr)
        FuzzFinding(std::string("no reader for the drop-file kind ") + kind);
    FuzzFreshDoor();
    FakeCaller caller("");
    DoorSession.DropFileType = kind;
    DoorSession.SysopFirstName = "MORGAN";
    DoorSession.SysopLastName = "VALE";
    const std::string path = FuzzPutFile(fileName, FuzzText(data, size));
    DoorSession.DropFilePath = path;
    if (!RunCatchingEnds([&] { entry->Read("", ""); }) || entry->Write == nullptr) return 0;

    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) std::abort();
    RunCatchingEnds(entry->Write);
    struct stat after {};
    if (::stat(path.c_str(), &after) != 0) std::abort();
    // The write-back puts a new file in place (a rename over the old one).
    if (after.st_ino == before.st_ino)
        FuzzFinding(std::string(fileName) + " was accepted by its reader but refused by its write-back");
    return 0;
}
