// How much of a run of characters the writers may hand to both sides at
// once and still give each side what one character after another would.
//
// The driver hands the transmit ring to the line as soon as the ring
// reaches its high-water mark, and that write may find the caller gone: the
// next character's carrier check then ends the session, with the local
// window holding the characters before it. A piece therefore ends with the
// character at which the ring reaches the mark; past the mark (a caller who
// stopped reading) and where the ring could not take the piece whole, every
// character is a piece of its own, as before.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the first piece of `run` (at least 1 for a run that is not
// empty). With a sink in place of the live one, or no line, the whole run.
std::size_t CallerPieceLength(std::string_view run);
