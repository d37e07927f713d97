// Door-level routines between the session record and the driver (first body).
#include "serial/commopen.h"

#include <cmath>

#include "door/session.h"

void CommOpen(const std::string&, const std::string&) {}
int SessionPort() { return static_cast<int>(std::lround(DoorSession.CommPort)); }
int CarrierPresent() { return DoorSession.BaudRate == 1 ? 1 : 0; }
void WaitTransmitEmpty() {}
