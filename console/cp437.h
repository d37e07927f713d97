// How the PC's character set (code page 437) is shown on the sysop's terminal.
#pragma once

// Unicode form of each CP437 code.
extern const char32_t Cp437Unicode[256];
// An ASCII character that looks like each CP437 code (256 characters).
extern const char Cp437Ascii[];
