// Small text helpers shared by the door and the game. All of them but
// UpperCp437 work on ASCII alone: other bytes (code page 437 letters among
// them) stay as they are.
#pragma once

#include <string>
#include <string_view>

// Letters a to z turned into capitals (and back), nothing else changed.
char UpperAscii(char c);
char LowerAscii(char c);
std::string UpperAscii(std::string_view text);

// Capitals for judging a caller's letters: a to z, and the code page 437
// letters that have a capital there (ü Ü, é É, ä Ä, å Å, ç Ç, æ Æ, ö Ö,
// ñ Ñ, σ Σ, φ Φ). A UTF-8 caller's letters arrive already turned into code
// page 437, so "CAFÉ" and "café" judge alike from either kind of terminal.
char UpperCp437(char c);
std::string UpperCp437(std::string_view text);

// The text without trailing blanks (and NULs, with `nulsToo`).
std::string TrimRight(std::string_view text, bool nulsToo = false);
// The text without leading and trailing blanks.
std::string TrimBoth(std::string_view text);

// A name in name case: blanks trimmed from both ends, the first letter and
// every letter right after a full stop, apostrophe or blank made a capital,
// the other capitals made small ("o'BRIEN mary-ann" gives "O'Brien Mary-ann").
std::string NameCase(std::string_view name);

// The text with characters first..last (1-based, inclusive) removed: the
// part before `first`, followed by the part after `last` when `last` is
// short of the end. An empty range (last before first) removes nothing.
std::string CutRange(std::string_view text, int first, int last);
