// The telnet protocol on a caller's connection, spoken with libtelnet.
//
// The link sits between the device and the driver's rings: bytes read from
// the peer go in, and the caller's own bytes come out with commands and
// subnegotiations taken away; the door's bytes go in and come out escaped
// (0xFF doubled) for the wire. Answers to the peer's requests follow
// RFC 1143 (libtelnet's Q method), so no request is answered twice and no
// negotiation loops. Everything for the wire, answers included, collects in
// one buffer that the service routine writes to the device in order.
//
// Line ends are left as the caller sent them: CR NUL and CR LF reach the
// receive ring whole, and the line input takes either as one Enter, as it
// does on every other line.
#pragma once

#include <cstddef>
#include <string>

#include "serial/wire_buffer.h"

struct telnet_t;
union telnet_event_t;

class TelnetLink {
public:
    enum class Start {
        Offer,         // offer WILL ECHO, WILL SUPPRESS-GO-AHEAD, WILL and DO BINARY
        AsNegotiated,  // offer nothing: the BBS has negotiated the connection already
    };

    explicit TelnetLink(Start start);
    ~TelnetLink();
    TelnetLink(const TelnetLink&) = delete;
    TelnetLink& operator=(const TelnetLink&) = delete;

    // Takes bytes read from the peer: the caller's data is appended to
    // `data`, answers to the peer go to the wire.
    void FromPeer(const unsigned char* bytes, size_t length, std::string& data);
    // Takes the door's bytes for the peer; they go to the wire escaped. While
    // the door's side is not binary (the peer refused it), a CR not followed
    // by LF goes out as CR NUL, as the network virtual terminal has it.
    void ToPeer(const unsigned char* bytes, size_t length);

    // Bytes for the peer not written yet, oldest first.
    const unsigned char* WireBytes() const { return wire_.Bytes(); }
    size_t WireLength() const { return wire_.Length(); }
    // The device has taken the first `count` wire bytes.
    void WireTaken(size_t count) { wire_.Taken(count); }

    // libtelnet gave up on the stream: the connection is of no further use
    // and counts as a lost carrier.
    bool Failed() const { return failed_; }
    // What the options stand at: the door's side and the peer's side binary,
    // the door echoing, the door suppressing go-ahead.
    bool SendsBinary() const { return sendsBinary_; }
    bool ReceivesBinary() const { return receivesBinary_; }
    bool Echoes() const { return echoes_; }
    bool SuppressesGoAhead() const { return suppressesGoAhead_; }

private:
    static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void Handle(const telnet_event_t& event);

    telnet_t* telnet_ = nullptr;
    std::string* data_ = nullptr;  // where FromPeer is putting the caller's data
    WireBuffer wire_;
    bool failed_ = false;
    bool sendsBinary_ = false;
    bool receivesBinary_ = false;
    bool echoes_ = false;
    bool suppressesGoAhead_ = false;
    bool lastSentCr_ = false;  // a CR ended the previous ToPeer (not binary)
};
