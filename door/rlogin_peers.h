// The peers file of an rlogin door server: the BBSes allowed to send it
// callers, one a line, `<tag> <password>`.
//
// The tag names the BBS in the log, in lfall-watch and in the high scores
// (1 to 8 letters, digits, "-" or "_"); the password is the rest of the
// line (inner blanks kept, trailing blanks dropped) and is what the BBS
// sends as the first field of its rlogin handshake. Blank lines and lines
// whose first non-blank character is "#" are comments. A tag or a password
// given twice is a mistake in the file, as is a line without a password.
//
// The file holds secrets: the door refuses one that anybody but its owner
// may read or write, as ssh refuses a private key others can read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

struct RloginPeer {
    std::string Tag;
    std::string Password;
};

constexpr std::size_t PeerTagMax = 8;

// Reads the peers file. A failure (door/textfile.h; FileProblemLine words
// it: "Peers file ( path ) line 3: ...") when it cannot be read, is open to
// others, holds a bad line or names no peer at all.
Failure ReadRloginPeers(const std::string& path, std::vector<RloginPeer>& peers);

// The peer whose password `password` is, or null. Every peer's password is
// compared in full, and each comparison takes the same time whatever the
// bytes, so the time taken tells a stranger nothing about any password.
const RloginPeer* MatchRloginPeer(const std::vector<RloginPeer>& peers, std::string_view password);
