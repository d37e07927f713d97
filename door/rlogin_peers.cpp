#include "door/rlogin_peers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "door/textfile.h"
#include "serial/rlogin_link.h"

namespace {

constexpr std::size_t PeersFileCap = 64 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsTagCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Equal without a branch on the bytes: both texts are read to the longest
// password a handshake can carry, whatever their lengths.
bool SameSecret(std::string_view a, std::string_view b) {
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < RloginLink::FieldMax; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference |= static_cast<unsigned>(x ^ y);
    }
    return difference == 0;
}

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

}  // namespace

Failure ReadRloginPeers(const std::string& path, std::vector<RloginPeer>& peers) {
    peers.clear();
    UniqueFd fd;
    if (Failure failure = OpenRegularFile(path, O_RDONLY, fd)) return failure;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return SystemFailure("read", path, errno);
    if ((info.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0)
        return OwnFailure("read", path,
                          "may be read or written by others than its owner (mode " + ModeText(info.st_mode) +
                              "); it holds the BBSes' passwords: chmod 600 it");
    std::string bytes;
    if (Failure failure = ReadOpenFile(fd.Get(), path, bytes, PeersFileCap)) return failure;

    int number = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only the line's number is told: a bad line may hold a password.
        const std::string where = "line " + std::to_string(number) + ": ";
        std::size_t at = 0;
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at == line.size() || line[at] == '#') continue;
        std::size_t tagEnd = at;
        while (tagEnd < line.size() && !IsBlank(line[tagEnd])) ++tagEnd;
        RloginPeer peer;
        peer.Tag = line.substr(at, tagEnd - at);
        std::size_t passwordStart = tagEnd;
        while (passwordStart < line.size() && IsBlank(line[passwordStart])) ++passwordStart;
        std::size_t passwordEnd = line.size();
        while (passwordEnd > passwordStart && IsBlank(line[passwordEnd - 1])) --passwordEnd;
        peer.Password = line.substr(passwordStart, passwordEnd - passwordStart);

        bool tagOk = peer.Tag.size() <= PeerTagMax;
        for (char c : peer.Tag) tagOk = tagOk && IsTagCharacter(c);
        if (!tagOk) {
            return OwnFailure("read", path, where + "the tag is not 1 to " + std::to_string(PeerTagMax) +
                      " letters, digits, \"-\" or \"_\"");
        }
        if (peer.Password.empty()) {
            return OwnFailure("read", path, where + "no password after the tag " + peer.Tag);
        }
        if (peer.Password.size() > RloginLink::FieldMax) {
            return OwnFailure("read", path, where + "the password is longer than " + std::to_string(RloginLink::FieldMax) + " bytes");
        }
        for (const RloginPeer& other : peers) {
            if (other.Tag == peer.Tag) {
                return OwnFailure("read", path, where + "the tag " + peer.Tag + " is given twice");
            }
            if (other.Password == peer.Password) {
                return OwnFailure("read", path, where + "the same password as the tag " + other.Tag + ": each BBS needs its own");
            }
        }
        peers.push_back(std::move(peer));
    }
    if (peers.empty()) {
        return OwnFailure("read", path, "names no BBS: add a line \"<tag> <password>\"");
    }
    return {};
}

const RloginPeer* MatchRloginPeer(const std::vector<RloginPeer>& peers, std::string_view password) {
    const RloginPeer* match = nullptr;
    for (const RloginPeer& peer : peers) {
        // No early end: every password is compared.
        const bool same = SameSecret(peer.Password, password);
        if (same && match == nullptr) match = &peer;
    }
    return match;
}
