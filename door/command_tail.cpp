// The command tail: the program's arguments joined by single blanks, and its
// grammar (configuration file name, override tokens, keywords).
#include "door/command_tail.h"

#include <algorithm>
#include <iterator>

#include "session/text_helpers.h"

std::string CommandTail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail.push_back(' ');
        tail.append(argv[i]);
    }
    return tail;
}

namespace {

// The tail in capitals beside the tail as typed: both are cut at the same
// places, so a value can be taken from the typed text at the position where
// the capitals found it.
struct Tail {
    std::string upper;
    std::string typed;

    void Cut(int first, int last) {
        upper = CutRange(upper, first, last);
        typed = CutRange(typed, first, last);
    }

    // Finds `key` + a value running up to the next blank; cuts the whole
    // token and the blank after it. `token` gets the token in capitals,
    // `value` the value as typed. False when the key is absent.
    bool TakeToken(std::string_view key, std::string& token, std::string* value) {
        std::size_t p = upper.find(key);
        if (p == std::string::npos) return false;
        std::size_t q = upper.find(' ', p);
        const int first = static_cast<int>(p) + 1;
        if (q != std::string::npos) {
            token = upper.substr(p, q - p);
            if (value) *value = typed.substr(p + key.size(), q - p - key.size());
            Cut(first, static_cast<int>(q) + 1);
        } else {
            token = upper.substr(p);
            if (value) *value = typed.substr(p + key.size());
            Cut(first, static_cast<int>(upper.size()));
        }
        return true;
    }

    // Finds the keyword and cuts its own letters only.
    bool TakeKeyword(std::string_view key) {
        std::size_t p = upper.find(key);
        if (p == std::string::npos) return false;
        Cut(static_cast<int>(p) + 1, static_cast<int>(p + key.size()));
        return true;
    }
};

}  // namespace

CommandTailParts ParseCommandTail(std::string_view text) {
    std::size_t start = text.find_first_not_of(' ');
    text = start == std::string_view::npos ? std::string_view{} : text.substr(start);
    std::size_t cr = text.find('\r');
    if (cr != std::string_view::npos) text = text.substr(0, cr);

    Tail tail{UpperAscii(text), std::string(text)};
    CommandTailParts parts;

    // The configuration file name is the first word; it and the blank after
    // it leave the tail.
    std::size_t blank = tail.upper.find(' ');
    if (blank == std::string::npos) {
        parts.ConfigName = tail.typed;
        tail.Cut(1, static_cast<int>(tail.upper.size()));
    } else {
        parts.ConfigName = tail.typed.substr(0, blank);
        tail.Cut(1, static_cast<int>(blank) + 1);
    }

    // The paths go first, so that letters of a path (/usr/local/...) are
    // never taken for keywords; in the order they come in the tail, so that
    // a path holding another's key keeps it.
    struct PathToken {
        std::string_view Key;
        std::string* Value;
        std::string Token;
    };
    PathToken paths[] = {{"DROP=", &parts.DropPath, {}},
                         {"PORT=", &parts.PortPath, {}},
                         {"WATCH=", &parts.WatchDir, {}},
                         {"RLOGIN=", &parts.PeersPath, {}},
                         {"CONNECT=", &parts.Connect, {}}};
    std::sort(std::begin(paths), std::end(paths), [&tail](const PathToken& a, const PathToken& b) {
        return tail.upper.find(a.Key) < tail.upper.find(b.Key);
    });
    for (PathToken& path : paths) tail.TakeToken(path.Key, path.Token, path.Value);

    std::string token;
    tail.TakeToken("NODES=", token, &parts.NodesText);
    tail.TakeToken("MINUTES=", token, &parts.MinutesText);
    tail.TakeToken("IRQ=", parts.IrqToken, nullptr);
    tail.TakeToken("ADDR=&H", parts.AddressToken, nullptr);

    parts.Ps2 = tail.TakeKeyword("PS2");
    for (const char* kind : {"LOCAL", "PCB121", "PCB122", "DOORSYS", "RBBS", "WILDCAT", "DOOR32"})
        if (tail.TakeKeyword(kind)) parts.Kind = kind;
    parts.Network = tail.TakeKeyword("NETWORK");
    parts.Stdio = tail.TakeKeyword("STDIO");
    parts.Telnet = tail.TakeKeyword("TELNET");
    // UTF8=AUTO first, so that its letters are not taken for UTF8; with both
    // given, the terminal is asked.
    bool askTerminal = tail.TakeKeyword("UTF8=AUTO");
    bool utf8 = tail.TakeKeyword("UTF8");
    parts.Utf8 = askTerminal ? Utf8Keyword::Auto : utf8 ? Utf8Keyword::On : Utf8Keyword::None;
    parts.Raw = tail.TakeKeyword("RAW");
    parts.Alias = tail.TakeKeyword("ALIAS");

    parts.Rest = tail.upper;
    return parts;
}
