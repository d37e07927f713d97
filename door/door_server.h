// The door as a door server: it serves callers that come without a BBS
// drop file, one process a connection (systemd's Accept=yes, inetd, socat),
// the connection on standard input and output.
//
// "NODES=<n>" makes the door a door server of n nodes: the session takes
// the lowest free node (door/node_lease.h) and frees it when it ends; a
// caller who finds every node busy is told so in one line and the run ends
// with status 1 and a log line. "MINUTES=<m>" is the time a caller gets (60
// by default). Nothing is written back: there is no drop file.
//
// "RLOGIN=<peers file>": the connection starts with an rlogin handshake
// from a BBS of the peers file (door/rlogin_peers.h); the caller's name
// comes from it, and the BBS's tag goes with the name into the high scores.
// A handshake whose password no BBS has, or that is malformed, oversized or
// slow, is refused with one line to the caller and a log line naming the
// peer's address and the reason. Without RLOGIN= the connection is a telnet
// one (RAW: plain bytes) and the caller is asked for a name.
#pragma once

#include <string>
#include <string_view>

#include "door/command_tail.h"
#include "door/node_lease.h"

struct DoorServerState {
    int Nodes = 0;           // NODES=; 0 when the door is not a door server
    int Minutes = 60;        // MINUTES=
    std::string PeersPath;   // RLOGIN=; empty for a telnet door server
    std::string RunDir;      // WATCH= as given (empty: the default run directory)
    NodeLease Lease;         // the node this session holds
    std::string BbsTag;      // the BBS the caller came from (rlogin), else empty
    std::string PeerAddress; // the connection's far end, for the log
    // Why NODES=, MINUTES= or RLOGIN= cannot be used, kept for the start-up
    // check (lfall CHECK), which goes on past it; empty when they can.
    std::string SettingsProblem;
};
extern DoorServerState DoorServer;
void ResetDoorServer();

constexpr int DoorServerNodesMax = 999;
// An rlogin handshake not complete within this is refused as slow.
constexpr int RloginHandshakeMs = 10000;

// Takes NODES=, MINUTES= and RLOGIN= from the tail. False, with the line
// that ends the start-up in `problem`, for a value that is not a number in
// range or MINUTES= or RLOGIN= without NODES=.
bool TakeDoorServerSettings(const CommandTailParts& tail, std::string& problem);
bool IsDoorServer();

// The reader of a door server's session (the drop-file kind "SERVER"): the
// line, the handshake, a node, the caller's name, the time.
void DoorServerLogin(const std::string& irqText, const std::string& addressText);

// A caller's name as the session keeps it: printable ASCII only (any other
// byte, and "@", becomes "?"), blanks trimmed, cut so that the name and
// "@" + `tag` fit the score file's 25 characters.
std::string ServedCallerName(std::string_view given, std::string_view tag);
// The name in the high scores: the name, then "@" and the tag of the BBS
// the caller came from, so callers of one name from two BBSes stay apart.
std::string ScoreNameOf(std::string_view name, std::string_view tag);
