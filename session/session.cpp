/*
 * Defines the shared session record; its full key set runs from 1 to 255, without NUL.
 */
#include "gatewright/session.h"

DoorSessionRecord DoorSession;

std::string DoorSessionRecord::AllKeys() {
    std::string keys;
    for (int c = 1; c <= 255; ++c) keys.push_back(static_cast<char>(c));
    return keys;
}

void ResetDoorSession() { DoorSession = DoorSessionRecord{}; }
