// A message with every character coloured by its class: brackets white,
// punctuation yellow, capitals, small letters and digits each in their own
// colour (or the base colour when it is theirs).
#include <string>

#include "door/session.h"
#include "term/display.h"
#include "term/output.h"

namespace {

bool OneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// The colour of a non-blank character; `current` is that of the character
// before.
int ClassColour(char c, int baseColour, int current, bool& insideBrackets) {
    if (OneOf(c, "{(<[")) {
        insideBrackets = true;
        return 15;
    }
    if (OneOf(c, "})>]")) {
        insideBrackets = false;
        return 15;
    }
    if (OneOf(c, ":!$*&+=")) return 14;
    if (c >= 'A' && c <= 'Z') return baseColour == 11 ? 11 : 14;
    if (c >= 'a' && c <= 'z') return baseColour == 10 ? 10 : 13;
    if (c >= '0' && c <= '9') return baseColour == 12 ? 12 : 9;
    return insideBrackets ? 13 : current;
}

}  // namespace

void ShowHighlighted(std::string_view text, int baseColour, int lineFeeds) {
    int current = 0;
    int previous = 0;
    bool insideBrackets = false;
    std::string sequence;
    for (const char c : text) {
        if (c != ' ') current = ClassColour(c, baseColour, current, insideBrackets);
        if (current != previous)
            ColorSequence(sequence, current, static_cast<int>(DoorSession.Background));
        previous = current;
        const std::string_view one(&c, 1);
        LocalPrint(one, 0);
        // The last sequence goes again before every character. It is empty for
        // plain-text callers; AVATAR callers get it as ANSI callers do.
        if (DoorSession.BaudRate != 1) SendRemote(sequence + std::string(one));
    }
    if (lineFeeds > 0) NewLines(lineFeeds);
}
