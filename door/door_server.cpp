#include "door/door_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>

#include "door/dropfile_common.h"
#include "door/rlogin_peers.h"
#include "door/textfile.h"
#include "gatewright/session.h"
#include "session/session_end.h"
#include "session/session_line.h"
#include "door/startup_messages.h"
#include "session/text_helpers.h"
#include "serial/com.h"
#include "serial/line.h"
#include "serial/rlogin_layer.h"
#include "platform/clock.h"
#include "term/input.h"
#include "watch/run_directory.h"

DoorServerState DoorServer;

void ResetDoorServer() { DoorServer = DoorServerState{}; }

namespace {

constexpr int Yellow = 14;
constexpr int ScoreNameWidth = 25;

// A whole number from `low` to `high` as the tail gave it, or -1.
int NumberIn(const std::string& text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < low || value > high) return -1;
    return value;
}

// The far end of the connection on standard input, as the log names it.
std::string PeerAddressOf(int fd) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return "standard input";
    char text[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(peer);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        return std::string(text) + " port " + std::to_string(ntohs(in.sin_port));
    }
    if (peer.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(peer);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        return std::string(text) + " port " + std::to_string(ntohs(in6.sin6_port));
    }
    return "a local socket";
}

// Who the caller is, for the log: the address and, once known, the BBS.
std::string CallerFrom() {
    std::string from = "the caller from " + DoorServer.PeerAddress;
    if (!DoorServer.BbsTag.empty()) from += " (BBS " + DoorServer.BbsTag + ")";
    return from;
}

// Tells the caller `toCaller` in one line, closes the line and ends the run
// with status 1 and `logged` in the log.
[[noreturn]] void TurnAway(const std::string& toCaller, const std::string& logged) {
    NoteSessionEnd(SessionEndReason::TurnedAway);
    int16_t status = 0;
    ComWrite(SessionPort(), toCaller + "\r\n", status);
    WaitTransmitEmpty();
    ComClose(SessionPort(), status);
    DoorSession.BaudRate = 1;
    EndStartupWithLines({logged}, 12);
}

constexpr const char* NotNow = "This door cannot take callers now; the sysop has been told.";

std::string Refused(const std::string& reason) { return "Door server: refused " + CallerFrom() + ": " + reason; }

// The rlogin handshake: complete within its limit, well formed, with the
// password of a BBS of the peers file and a caller's name. Returns the
// caller's name; every other end turns the caller away. The password is
// never shown, logged or kept.
std::string TakeRloginHandshake() {
    std::vector<RloginPeer> peers;
    if (const Failure failure = ReadRloginPeers(DoorServer.PeersPath, peers))
        TurnAway(NotNow, "Door server: " + FileProblemLine("Peers file", failure) + "; turned away " + CallerFrom());
    RloginLink* link = ComRloginLink(SessionPort());
    if (link == nullptr) TurnAway(NotNow, "Door server: the caller's line has no rlogin layer");
    auto over = [link] { return link->GetState() != RloginLink::State::Handshake || CarrierPresent() == 0; };
    const bool came = WaitUntil(NowMs() + RloginHandshakeMs, over, CarrierWatch::Ignore);
    if (CarrierPresent() == 0 && link->GetState() != RloginLink::State::Ready)
        EndStartupWithLines({"Door server: " + CallerFrom() + " hung up before the rlogin handshake was complete"}, 12);
    if (!came)
        TurnAway("Refused: no rlogin handshake came in time.",
                 Refused("the rlogin handshake did not come within " + std::to_string(RloginHandshakeMs / 1000) +
                         " seconds"));
    if (link->GetState() == RloginLink::State::Refused)
        TurnAway("Refused: this is an rlogin door server.", Refused(link->Problem()));
    const RloginPeer* peer = MatchRloginPeer(peers, link->Fields().Password);
    if (peer == nullptr)
        TurnAway("Refused: this door server does not know your BBS.",
                 Refused("its password matches no BBS of the peers file ( " + DoorServer.PeersPath + " )"));
    DoorServer.BbsTag = peer->Tag;
    std::string name = ServedCallerName(link->Fields().Name, peer->Tag);
    if (name.find_first_not_of('?') == std::string::npos)
        TurnAway("Refused: no caller's name came with the call.", Refused("no caller's name in the handshake"));
    link->Accept();
    return name;
}

void TakeNode() {
    std::string dir;
    if (const Failure failure = PrepareRunDirectory(DoorServer.RunDir, dir)) {
        TurnAway(NotNow,
                 "Door server: no node for " + CallerFrom() + ": the run directory " + failure.Text());
    }
    if (const Failure failure = TakeLowestFreeNode(dir, DoorServer.Nodes, DoorServer.Lease))
        TurnAway(NotNow, "Door server: no node for " + CallerFrom() + ": " + failure.Text());
    if (DoorServer.Lease.Node() == 0)
        TurnAway("All " + std::to_string(DoorServer.Nodes) + " nodes of this door are busy; please call again later.",
                 "Door server: all " + std::to_string(DoorServer.Nodes) + " nodes are busy; turned away " +
                     CallerFrom());
    DoorSession.Node = static_cast<float>(DoorServer.Lease.Node());
}

// A telnet door server's caller names themself, as in local mode; an
// empty answer is asked again.
std::string AskCallerName() {
    for (;;) {
        AskInput("Please enter your full complete name? ", 0, ScoreNameWidth, Yellow);
        const std::string name = UpperAscii(ServedCallerName(DoorSession.InputText, ""));
        if (!name.empty()) return name;
    }
}

}  // namespace

bool TakeDoorServerSettings(const CommandTailParts& tail, std::string& problem) {
    ResetDoorServer();
    // Kept even when a setting is wrong, so that the check can still look
    // at the peers file named.
    DoorServer.PeersPath = tail.PeersPath;
    if (tail.NodesText.empty()) {
        if (!tail.MinutesText.empty() || !tail.PeersPath.empty()) {
            problem = std::string(tail.PeersPath.empty() ? "MINUTES=" : "RLOGIN=") +
                      " is for a door server: add NODES=<number of nodes>";
            return false;
        }
        return true;
    }
    DoorServer.Nodes = NumberIn(tail.NodesText, 1, DoorServerNodesMax);
    if (DoorServer.Nodes < 0) {
        problem = "NODES=" + tail.NodesText + ": not a number of nodes from 1 to " + std::to_string(DoorServerNodesMax);
        DoorServer.Nodes = 0;
        return false;
    }
    if (!tail.MinutesText.empty()) {
        DoorServer.Minutes = NumberIn(tail.MinutesText, 1, 1440);
        if (DoorServer.Minutes < 0) {
            problem = "MINUTES=" + tail.MinutesText + ": not a number of minutes from 1 to 1440";
            return false;
        }
    }
    DoorServer.RunDir = tail.WatchDir;
    return true;
}

bool IsDoorServer() { return DoorServer.Nodes > 0; }

void DoorServerLogin(const std::string& irqText, const std::string& addressText) {
    DoorSessionRecord& s = DoorSession;
    s.DataBits = 8;
    s.SysopName = s.SysopFirstName + " " + s.SysopLastName;
    s.BaudRate = 38400;
    s.CommPort = 1;
    s.CommPortName = "COM1:";
    s.MinutesAllowed = static_cast<float>(DoorServer.Minutes);
    s.Graphics = 1;
    DoorServer.PeerAddress = PeerAddressOf(0);
    OpenLineAndStartClock(irqText, addressText);

    const bool rlogin = !DoorServer.PeersPath.empty();
    std::string name;
    if (rlogin) name = TakeRloginHandshake();
    TakeNode();
    s.CallerName = rlogin ? name : AskCallerName();
    SplitCallerName();
    s.PageBell = 0;
    s.CallerAlarm = 0;
    FinishDropFileRead();
}

std::string ServedCallerName(std::string_view given, std::string_view tag) {
    std::string name;
    // "@" is kept for the tag that shows the caller's BBS: a name cannot
    // carry one of its own.
    for (char c : given) name.push_back(c >= 0x20 && c < 0x7F && c != '@' ? c : '?');
    const std::size_t room = ScoreNameWidth - (tag.empty() ? 0 : tag.size() + 1);
    name = TrimBoth(name);
    if (name.size() > room) name = TrimBoth(name.substr(0, room));
    return name;
}

std::string ScoreNameOf(std::string_view name, std::string_view tag) {
    if (tag.empty()) return std::string(name);
    return std::string(name) + "@" + std::string(tag);
}
