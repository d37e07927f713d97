// The game's two text writers: in a given colour (with the time check) and
// in the current colour.
#include <string>

#include "door/session.h"
#include "door/status.h"
#include "term/codes.h"
#include "term/input.h"
#include "term/output.h"

void ColourAndTimeCheck(int colour) {
    std::string sequence;
    ColorSequence(sequence, colour, static_cast<int>(DoorSession.Background));
    SendRemote(sequence);

    // "N" skips the time check of this one call.
    if (DoorSession.TimeCheckFlag != "N") {
        DoorSession.MinutesLeft = MinutesLeftNow();
        TimeWarnings(DoorSession.MinutesLeft);
    } else {
        DoorSession.TimeCheckFlag.assign(1, 'Y');
    }
}

void ShowColor(std::string_view text, int bell, int lineFeeds, int colour) {
    ColourAndTimeCheck(colour);
    WriteCoded(text);
    if (bell == 1) RingBell();
    if (lineFeeds > 0) NewLines(lineFeeds);
}

void ShowPlain(std::string_view text, int lineFeeds) {
    WriteCoded(text);
    if (lineFeeds > 0) NewLines(lineFeeds);
}
