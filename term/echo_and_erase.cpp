// Echo of an accepted key and the erase of the last one, on both sides.
#include "door/session.h"
#include "term/input.h"
#include "term/output.h"

void EchoKey(const std::string& key) {
    LocalPrint(key, 0);
    SendRemote(key);
}

void EraseLastChar() {
    if (DoorSession.InputText.empty()) return;
    DoorSession.InputText.pop_back();
    LocalPrint("\b \b", 0);
    SendRemote("\b \b");
}
