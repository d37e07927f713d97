// The configuration file: the door library's lines 1 to 4 (with the
// drop-file kind line 1 names), then the game's lines 5 to 17.
#include "door/config_file.h"
#include "door/door_start.h"
#include "door/dropfiles.h"
#include "gatewright/session.h"
#include "fuzz_door.h"
#include "game/game_lines.h"
#include "game/game_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzFreshDoor();
    const std::string path = FuzzPutFile("lfall.cfg", FuzzText(data, size));
    ConfigStart start;
    if (ReadConfigStart(path, DoorStart.ConfigFile, start)) return 0;
    DoorSession.DropFileType = DropKindOfPath(start.DropFilePath);
    RunCatchingEnds(ReadGameLines);
    DoorStart.ConfigFile.Close();
    return 0;
}
