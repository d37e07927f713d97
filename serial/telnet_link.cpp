#include "serial/telnet_link.h"

#include <cstddef>  // libtelnet.h uses size_t without including its header
#include <libtelnet.h>

namespace {

// What the door does and lets the peer do. The door echoes and suppresses
// go-ahead (together: the peer's character mode) and speaks binary both
// ways; the peer may suppress go-ahead too, but must not echo (every key
// would show twice).
const telnet_telopt_t DoorOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

constexpr unsigned char Cr = 13;
constexpr unsigned char Lf = 10;

}  // namespace

TelnetLink::TelnetLink(Start start) {
    telnet_ = telnet_init(DoorOptions, &TelnetLink::OnEvent, 0, this);
    if (telnet_ == nullptr) {
        failed_ = true;
        return;
    }
    if (start == Start::AsNegotiated) {
        // The BBS's telnet server settled the options; it sends bytes as they
        // are, so the door does too.
        sendsBinary_ = receivesBinary_ = true;
        return;
    }
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
}

TelnetLink::~TelnetLink() {
    if (telnet_ != nullptr) telnet_free(telnet_);
}

void TelnetLink::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
    static_cast<TelnetLink*>(self)->Handle(*event);
}

void TelnetLink::Handle(const telnet_event_t& event) {
    switch (event.type) {
    case TELNET_EV_DATA:
        if (data_ != nullptr) data_->append(event.data.buffer, event.data.size);
        break;
    case TELNET_EV_SEND:
        wire_.Append(event.data.buffer, event.data.size);
        break;
    // The events report where an option now stands, after libtelnet has
    // answered as RFC 1143 says.
    case TELNET_EV_DO:
    case TELNET_EV_DONT: {
        bool on = event.type == TELNET_EV_DO;
        if (event.neg.telopt == TELNET_TELOPT_BINARY) sendsBinary_ = on;
        if (event.neg.telopt == TELNET_TELOPT_ECHO) echoes_ = on;
        if (event.neg.telopt == TELNET_TELOPT_SGA) suppressesGoAhead_ = on;
        break;
    }
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
        if (event.neg.telopt == TELNET_TELOPT_BINARY) receivesBinary_ = event.type == TELNET_EV_WILL;
        break;
    case TELNET_EV_ERROR:
        failed_ = true;
        break;
    default:
        // Other commands (go-ahead, are-you-there, interrupt) and every
        // subnegotiation carry nothing the door uses.
        break;
    }
}

void TelnetLink::FromPeer(const unsigned char* bytes, size_t length, std::string& data) {
    if (telnet_ == nullptr || failed_) return;
    data_ = &data;
    telnet_recv(telnet_, reinterpret_cast<const char*>(bytes), length);
    data_ = nullptr;
}

void TelnetLink::ToPeer(const unsigned char* bytes, size_t length) {
    if (telnet_ == nullptr || failed_ || length == 0) return;
    const char* text = reinterpret_cast<const char*>(bytes);
    if (sendsBinary_) {
        lastSentCr_ = false;
        telnet_send(telnet_, text, length);
        return;
    }
    std::string nvt;
    nvt.reserve(length + length / 8);
    for (size_t i = 0; i < length; ++i) {
        bool crBefore = i == 0 ? lastSentCr_ : bytes[i - 1] == Cr;
        if (crBefore && bytes[i] != Lf) nvt += '\0';
        nvt += text[i];
    }
    lastSentCr_ = bytes[length - 1] == Cr;
    telnet_send(telnet_, nvt.data(), nvt.size());
}

