#include "serial/rlogin_link.h"

#include <utility>

namespace {

// A window-size message: the cookie, then four two-byte sizes.
constexpr unsigned char Cookie[] = {0xFF, 0xFF, 's', 's'};
constexpr size_t CookieLength = sizeof Cookie;
constexpr size_t WindowMessageLength = CookieLength + 8;

int ShortAt(const std::string& bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
}

}  // namespace

void RloginLink::Refuse(std::string problem) {
    state_ = State::Refused;
    problem_ = std::move(problem);
}

void RloginLink::HandshakeByte(unsigned char byte) {
    if (fieldsDone_ < 0) {
        if (byte != 0) return Refuse("the handshake does not start with a NUL");
        fieldsDone_ = 0;
        return;
    }
    std::string* fields[] = {&fields_.Password, &fields_.Name, &fields_.Terminal};
    static constexpr const char* Names[] = {"password", "name", "terminal"};
    std::string& field = *fields[fieldsDone_];
    if (byte != 0) {
        if (field.size() == FieldMax)
            return Refuse(std::string("the ") + Names[fieldsDone_] + " field is longer than " +
                          std::to_string(FieldMax) + " bytes");
        field.push_back(static_cast<char>(byte));
        return;
    }
    if (++fieldsDone_ < 3) return;
    if (fields_.Name.empty()) return Refuse("the name field is empty");
    state_ = State::Ready;
}

void RloginLink::DataByte(unsigned char byte, std::string& data) {
    const size_t at = held_.size();
    if (at < CookieLength && byte != Cookie[at]) {
        if (at == 0) {
            data.push_back(static_cast<char>(byte));
            return;
        }
        // Not a window-size message after all: the first held byte is the
        // caller's, and the rest are looked at again.
        std::string again = held_.substr(1);
        again.push_back(static_cast<char>(byte));
        data.push_back(held_[0]);
        held_.clear();
        for (char c : again) DataByte(static_cast<unsigned char>(c), data);
        return;
    }
    held_.push_back(static_cast<char>(byte));
    if (held_.size() < WindowMessageLength) return;
    rows_ = ShortAt(held_, CookieLength);
    columns_ = ShortAt(held_, CookieLength + 2);
    held_.clear();
}

void RloginLink::FromPeer(const unsigned char* bytes, size_t length, std::string& data) {
    for (size_t i = 0; i < length; ++i) {
        switch (state_) {
        case State::Handshake: HandshakeByte(bytes[i]); break;
        case State::Ready: DataByte(bytes[i], data); break;
        case State::Refused: return;  // nothing more is taken from a refused peer
        }
    }
}

void RloginLink::Accept() { wire_.Append('\0'); }

void RloginLink::ToPeer(const unsigned char* bytes, size_t length) {
    if (length == 0) return;
    wire_.Append(reinterpret_cast<const char*>(bytes), length);
}

