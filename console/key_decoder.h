// The sysop's keys as ncurses reads them, decoded into what the door's key
// handling expects: one character, or NUL followed by the key's scan code
// for F3 F4 F5 F7 F8 F10 Alt-X and Alt-N. Shared by the door's own terminal
// and the watcher (lfall-watch), whose keys are the sysop's.
#pragma once

#include <deque>
#include <string>

// Reads, without waiting, every key the current ncurses screen holds (it
// must be in no-delay mode) and appends each decoded key to `keys`. With
// `unicode` (a UTF-8 locale) the terminal is read in wide characters, so a
// character's first byte is never taken for an Alt key and a typed letter
// becomes its code page 437 code. True when the terminal was resized
// meanwhile.
bool ReadCursesKeys(std::deque<std::string>& keys, bool unicode);

// The scan codes of the sysop's keys.
namespace SysopScan {
inline constexpr char F3 = 61, F4 = 62, F5 = 63, F7 = 65, F8 = 66, F10 = 68;
inline constexpr char AltX = 45, AltN = 49;
}  // namespace SysopScan
