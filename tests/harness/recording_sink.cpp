#include "harness/recording_sink.h"

#include "gatewright/session.h"

namespace {

std::string& WindowText(RecordingSink& sink) {
    return DoorSession.CurrentWindow == 1 ? sink.local : sink.status;
}

}  // namespace

void RecordingSink::Caller(std::string_view bytes) { caller += bytes; }

void RecordingSink::Local(std::string_view text) { WindowText(*this) += text; }

void RecordingSink::LocalColour(int foreground, int background) {
    WindowText(*this) += "[" + std::to_string(foreground) + "," + std::to_string(background) + "]";
}

void RecordingSink::Clear() {
    caller.clear();
    local.clear();
    status.clear();
}
