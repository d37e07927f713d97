// The caller's bytes taken as keys.
//
// Between the receive ring and the line input sit the rules that make one
// key of what a terminal sends for it:
//  - Enter in every form: CR, CR LF, CR NUL and a lone LF are each one CR;
//    an LF or NUL right after a CR is dropped.
//  - Escape sequences (cursor and function keys, ESC and a letter) are
//    dropped whole, also one that starts right after another ESC. An ESC
//    that nothing follows in time is a key of its own.
//  - On a UTF-8 line a character arrives as several bytes and becomes its
//    code page 437 byte, or nothing when the code page lacks it.
// The reader only decides; waiting for the rest of a sequence is left to
// the one who reads the line (RemoteKey), who says when the gap has passed.
#pragma once

#include <cstdint>
#include <string>

#include "term/caller_utf8.h"

class CallerKeyReader {
public:
    CallerKeyReader() = default;
    explicit CallerKeyReader(bool utf8) : utf8_(utf8) {}

    // Takes the next byte from the line; appends the keys it completes (none,
    // one, or an ESC that turned out to stand alone and the key after it).
    void Take(unsigned char byte, std::string& keys);
    // Nothing followed within the gap: an ESC waiting alone is a key, the
    // rest of an unfinished sequence or character is dropped.
    void GapPassed(std::string& keys);
    // True while the bytes so far end inside an escape sequence or a
    // character, so that the next byte is worth waiting for.
    bool Pending() const { return escape_ != Escape::None || text_.InCharacter(); }

private:
    enum class Escape {
        None,
        Lone,          // ESC, nothing after it yet
        Control,       // ESC [ and parameters or intermediates, up to a final byte
        Single,        // ESC O, one final byte to come
        Intermediate,  // ESC and intermediates (0x20 to 0x2F), up to a final byte
    };
    bool ContinueEscape(unsigned char byte, std::string& keys);
    void TakeKey(unsigned char byte, std::string& keys);

    bool utf8_ = false;
    Escape escape_ = Escape::None;
    bool afterCr_ = false;
    Utf8Reader text_;
};

// How long the next byte of an escape sequence or a character may take to
// follow the one before it: four character times (ten bits each) at the
// session's speed, never less than 50 ms.
int64_t SequenceGapMs(int bitsPerSecond);
