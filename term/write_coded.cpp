// The code writer: plain characters one by one to both sides, "@X" colour
// codes, the three local-only codes, "@@" and "@" macros.
#include <string>

#include "door/session.h"
#include "door/status.h"
#include "term/codes.h"
#include "term/output.h"

namespace {

// One hexadecimal digit of a colour code; anything else (or a digit missing
// at the end of the text) counts as 0.
int HexDigit(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const char c = text[at];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

int Foreground() { return static_cast<int>(DoorSession.Foreground); }
int Background() { return static_cast<int>(DoorSession.Background); }

// Handles "@X..." at `at`; returns the number of characters it takes.
std::size_t ColourCode(std::string_view text, std::size_t at) {
    const char mode = at + 2 < text.size() ? text[at + 2] : '\0';
    // The local-only codes change the local window alone; the empty write
    // keeps the carrier check of every code.
    switch (mode) {
    case 'b':
        SendRemote("");
        LocalColour(Foreground() + 16, Background());
        return 3;
    case 'i':
        SendRemote("");
        LocalColour(Background(), Foreground());
        return 3;
    case 'n':
        SendRemote("");
        LocalColour(Foreground(), Background());
        return 3;
    default:
        break;
    }
    std::string sequence;
    ColorSequence(sequence, HexDigit(text, at + 3), HexDigit(text, at + 2));
    SendRemote(sequence);
    return 4;
}

}  // namespace

void WriteCoded(std::string_view text) {
    DrawStatusLine();
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '@') {
            SendRemote(text.substr(i, 1));
            if (DoorSession.LocalEchoOff == 0) LocalPrint(text.substr(i, 1), 0);
            ++i;
            continue;
        }
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == 'X') {
            i += ColourCode(text, i);
            continue;
        }
        if (next == '@') {
            i += 2;
            continue;
        }
        const std::size_t close = text.find('@', i + 1);
        if (close == std::string_view::npos) {
            i += 2;  // a lone "@" takes the character after it along
            continue;
        }
        const std::string value = ExpandMacro(text.substr(i, close - i + 1));
        SendRemote(value);
        LocalPrint(value, 0);
        i = close + 1;
    }
}
