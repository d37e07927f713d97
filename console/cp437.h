// How the PC's character set (code page 437) is shown on the sysop's terminal.
#pragma once

// Unicode form of each CP437 code.
extern const char32_t Cp437Unicode[256];
// An ASCII character that looks like each CP437 code (256 characters).
extern const char Cp437Ascii[];

// The CP437 code of a character typed on a Unicode keyboard: ASCII (0 to
// 127) as itself, otherwise the code from 128 to 255 whose Unicode form it
// is, or -1 when code page 437 has no such letter or sign. The graphic forms
// of codes 1 to 31 and 127 are not taken back: on a line those codes are
// control characters, not what anyone means by typing a smiley.
int Cp437FromUnicode(char32_t character);
