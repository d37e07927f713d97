#include "game/literal_text.h"

#include "door/session.h"
#include "door/status.h"
#include "term/input.h"
#include "term/output.h"

std::string PrintableText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) c = '?';
    }
    return out;
}

void ShowLiteral(std::string_view text, int lineFeeds, int colour) {
    std::string sequence;
    ColorSequence(sequence, colour, static_cast<int>(DoorSession.Background));
    SendRemote(sequence);
    if (DoorSession.TimeCheckFlag != "N") {
        DoorSession.MinutesLeft = MinutesLeftNow();
        TimeWarnings(DoorSession.MinutesLeft);
    } else {
        DoorSession.TimeCheckFlag = "Y";
    }
    DrawStatusLine();
    for (char c : PrintableText(text)) {
        std::string one(1, c);
        SendRemote(one);
        LocalPrint(one, 0);
    }
    if (lineFeeds > 0) NewLines(lineFeeds);
}
