#include "door/door_start.h"

DoorStartState DoorStart;

void ResetDoorStart() {
    DoorStart.ConfigFile.Close();
    DoorStart.IrqToken.clear();
    DoorStart.AddressToken.clear();
    DoorStart.DataBitsLine = 0;
    DoorStart.RawSocket = false;
    DoorStart.AliasName = false;
}
