#include "term/caller_utf8.h"

#include "console/cp437.h"

bool CallerUtf8 = false;

void AppendCp437AsUtf8(std::string& out, std::string_view text) {
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 128) {
            out += c;
            continue;
        }
        // Every Unicode form of codes 128 to 255 lies below U+10000.
        char32_t u = Cp437Unicode[byte];
        if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

int Utf8Reader::Take(unsigned char byte) {
    if ((byte & 0xC0) == 0x80) {
        if (missing_ == 0) return -1;  // a continuation byte without its lead
        character_ = (character_ << 6) | (byte & 0x3F);
        if (--missing_ > 0) return -1;
        bool valid = character_ >= smallest_ && character_ <= 0x10FFFF &&
                     !(character_ >= 0xD800 && character_ <= 0xDFFF);
        return valid ? Cp437FromUnicode(character_) : -1;
    }
    // Any other byte starts a character, and drops one left unfinished.
    missing_ = 0;
    if (byte < 0x80) return byte;
    if (byte >= 0xC2 && byte <= 0xDF) {
        character_ = byte & 0x1F;
        missing_ = 1;
        smallest_ = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        character_ = byte & 0x0F;
        missing_ = 2;
        smallest_ = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        character_ = byte & 0x07;
        missing_ = 3;
        smallest_ = 0x10000;
    }
    // 0xC0, 0xC1 and 0xF5 to 0xFF never start a character.
    return -1;
}
