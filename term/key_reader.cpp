#include "term/key_reader.h"

namespace {

constexpr unsigned char Esc = 27, Cr = 13, Lf = 10, Nul = 0;

bool Within(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

}  // namespace

void CallerKeyReader::Take(unsigned char byte, std::string& keys) {
    if (escape_ != Escape::None && ContinueEscape(byte, keys)) return;
    TakeKey(byte, keys);
}

// True when the byte belongs to the sequence under way. A byte that cannot
// (a control byte, another ESC, a high byte) ends it and counts on its own.
bool CallerKeyReader::ContinueEscape(unsigned char byte, std::string& keys) {
    const Escape escape = escape_;
    escape_ = Escape::None;
    switch (escape) {
    case Escape::Lone:
        if (byte == '[') {
            escape_ = Escape::Control;
        } else if (byte == 'O') {
            escape_ = Escape::Single;
        } else if (Within(byte, 0x20, 0x2F)) {
            escape_ = Escape::Intermediate;
        } else if (!Within(byte, 0x30, 0x7E)) {
            keys += static_cast<char>(Esc);  // the ESC stood alone
            return false;
        }
        return true;  // a letter after ESC ends the sequence (ESC c, an Alt key)
    case Escape::Control:
        if (Within(byte, 0x20, 0x3F)) escape_ = Escape::Control;
        return Within(byte, 0x20, 0x7E);
    case Escape::Intermediate:
        if (Within(byte, 0x20, 0x2F)) escape_ = Escape::Intermediate;
        return Within(byte, 0x20, 0x7E);
    case Escape::Single:
        return Within(byte, 0x20, 0x7E);
    case Escape::None:
        break;
    }
    return false;
}

void CallerKeyReader::TakeKey(unsigned char byte, std::string& keys) {
    const bool afterCr = afterCr_;
    afterCr_ = false;
    const int code = utf8_ ? text_.Take(byte) : byte;
    if (code < 0) return;
    switch (code) {
    case Esc:
        escape_ = Escape::Lone;
        return;
    case Lf:
        if (!afterCr) keys += static_cast<char>(Cr);
        return;
    case Nul:
        if (!afterCr) keys += '\0';
        return;
    case Cr:
        afterCr_ = true;
        break;
    default:
        break;
    }
    keys += static_cast<char>(code);
}

void CallerKeyReader::GapPassed(std::string& keys) {
    if (escape_ == Escape::Lone) keys += static_cast<char>(Esc);
    escape_ = Escape::None;
    text_ = Utf8Reader();
}

int64_t SequenceGapMs(int bitsPerSecond) {
    constexpr int64_t Shortest = 50;
    if (bitsPerSecond <= 0) return Shortest;
    const int64_t fourCharacters = (4 * 10 * 1000 + bitsPerSecond - 1) / bitsPerSecond;
    return fourCharacters > Shortest ? fourCharacters : Shortest;
}
