// The table of drop-file kinds and the kind a path names.
#include "door/dropfiles.h"

#include "door/callinfo_bbs.h"
#include "door/door32_sys.h"
#include "door/door_server.h"
#include "door/door_sys.h"
#include "door/local_login.h"
#include "door/dorinfo.h"
#include "door/pcboard_sys.h"
#include "session/text_helpers.h"

namespace {

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void ReadLocal(const std::string&, const std::string&) { LocalLogin(); }

// In the order the path tests run; a later match overrides an earlier one.
constexpr DropFileKind Kinds[] = {
    {"LOCAL", PathTest::None, "", ReadLocal, nullptr},
    {"PCB14", PathTest::EndsWith, "PCBOARD.SYS", ReadPcboardSys, WritePcboardSys},
    {"PCB12", PathTest::None, "", ReadPcboardSys12, WritePcboardSys12},
    {"DOORSYS", PathTest::EndsWith, "DOOR.SYS", ReadDoorSys, WriteDoorSys},
    {"WILDCAT", PathTest::EndsWith, "CALLINFO.BBS", ReadCallInfo, WriteCallInfo},
    {"RBBS", PathTest::Contains, "DORINFO", ReadDorInfo, WriteDorInfo},
    // No write-back: the format has none.
    {"DOOR32", PathTest::EndsWith, "DOOR32.SYS", ReadDoor32Sys, nullptr},
    // A door server's session: no drop file at all, nothing written back.
    {"SERVER", PathTest::None, "", DoorServerLogin, nullptr},
};

constexpr std::string_view DefaultKind = "PCB14";

}  // namespace

const DropFileKind* FindDropFileKind(std::string_view kind) {
    for (const DropFileKind& k : Kinds) {
        if (k.Name == "PCB12" ? kind.substr(0, 5) == k.Name : kind == k.Name) return &k;
    }
    return nullptr;
}

std::string DropKindOfPath(std::string_view line) {
    const std::string upper = UpperAscii(line);
    std::string_view kind = DefaultKind;
    for (const DropFileKind& k : Kinds) {
        const bool named = (k.Test == PathTest::EndsWith && EndsWith(upper, k.PathPart)) ||
                           (k.Test == PathTest::Contains && upper.find(k.PathPart) != std::string::npos);
        if (named) kind = k.Name;
    }
    return std::string(kind);
}
