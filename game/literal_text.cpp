#include "game/literal_text.h"

#include "door/session.h"
#include "door/status.h"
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
    ColourAndTimeCheck(colour);
    DrawStatusLine();
    for (char c : PrintableText(text)) {
        std::string one(1, c);
        SendRemote(one);
        LocalPrint(one, 0);
    }
    if (lineFeeds > 0) NewLines(lineFeeds);
}
