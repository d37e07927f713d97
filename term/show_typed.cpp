// Typed text written again: what the caller and the sysop typed goes back
// on the screen as it was typed. Through the code writer an "@" of theirs
// would vanish with the character after it, or a span between two of them
// would be taken for a macro, and the screen would no longer show the
// answer being edited.
#include <string_view>

#include "door/session.h"
#include "door/status.h"
#include "term/output.h"

void ShowTyped(std::string_view text, int colour) {
    ColourAndTimeCheck(colour);
    DrawStatusLine();
    for (std::size_t i = 0; i < text.size(); ++i) {
        SendRemote(text.substr(i, 1));
        if (DoorSession.LocalEchoOff == 0) LocalPrint(text.substr(i, 1), 0);
    }
}
