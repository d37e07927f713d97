#include "door/drop_kind.h"

#include "door/command_tail.h"

namespace {

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string DropKindOfPath(std::string_view line) {
    const std::string upper = UpperAscii(line);
    std::string kind = "PCB14";
    if (EndsWith(upper, "PCBOARD.SYS")) kind = "PCB14";
    if (EndsWith(upper, "DOOR.SYS")) kind = "DOORSYS";
    if (EndsWith(upper, "CALLINFO.BBS")) kind = "WILDCAT";
    if (upper.find("DORINFO") != std::string::npos) kind = "RBBS";
    return kind;
}
