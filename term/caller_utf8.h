// A caller's UTF-8 terminal: the door's code page 437 text as UTF-8 on the
// way out, and the caller's UTF-8 back to code page 437 on the way in.
//
// The door keeps working in code page 437 bytes, one byte a character, so
// its columns, cursor moves and lengths stay counts of characters; only the
// bytes on the line change.
#pragma once

#include <string>
#include <string_view>

// Whether the caller's terminal takes UTF-8: the UTF8 keyword, or the
// terminal's own answer under UTF8=AUTO. Output is converted where it goes
// to the line, input where it comes off it.
extern bool CallerUtf8;

// Appends `text` to `out`: bytes below 128 as they are (control bytes and
// escape sequences included), bytes 128 to 255 as the UTF-8 of their
// Unicode forms (0x82 becomes "é", 0xC4 "─").
void AppendCp437AsUtf8(std::string& out, std::string_view text);

// Reads the caller's UTF-8 one byte at a time. A character split across
// reads is put together; a malformed sequence (a stray continuation byte, a
// sequence cut short by another character, an overlong form) is dropped.
class Utf8Reader {
public:
    // The code page 437 byte of the character `byte` completes; -1 while a
    // character is incomplete, or when it is malformed or has no CP437 form.
    int Take(unsigned char byte);
    // True while the bytes taken so far end inside a character.
    bool InCharacter() const { return missing_ > 0; }

private:
    char32_t character_ = 0;
    int missing_ = 0;      // continuation bytes still to come
    char32_t smallest_ = 0;  // below this the sequence is overlong
};
