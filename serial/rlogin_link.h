// The rlogin protocol (RFC 1282) on a caller's connection, as BBSes speak
// it to a door server.
//
// The connection opens with the handshake: a NUL, then three fields each
// ended by a NUL. As Synchronet's gateway and the door-server services send
// them, the first field is the BBS's password for this server (with
// Synchronet's password options the user's password or its hash), the
// second the caller's name, the third the terminal and speed or free text
// (a door code). The server answers with one NUL. The peer need not wait for
// that answer (Synchronet does not): whatever follows the handshake is the
// caller's own bytes.
//
// After the handshake the link takes the client's window-size messages out
// of the caller's bytes (two 0xFF bytes, "ss", then rows, columns and the
// two pixel sizes, two bytes each, high byte first), keeping the last size;
// everything else passes untouched both ways. The link does no I/O: bytes
// from the peer go in, the caller's bytes come out, and what is for the
// wire collects in one buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "serial/wire_buffer.h"

struct RloginFields {
    std::string Password;  // never shown, logged or stored
    std::string Name;
    std::string Terminal;
};

class RloginLink {
public:
    enum class State {
        Handshake,  // the handshake is not complete yet
        Ready,      // the handshake is complete; the caller's bytes flow
        Refused,    // the handshake is malformed or oversized: Problem() says how
    };

    // The longest field a handshake may hold, ending NUL left out.
    static constexpr size_t FieldMax = 255;

    // Takes bytes read from the peer: during the handshake its fields, after
    // it the caller's bytes, appended to `data` without window-size messages.
    void FromPeer(const unsigned char* bytes, size_t length, std::string& data);

    // The handshake is answered (one NUL for the wire). Call once, when the
    // session accepts it.
    void Accept();
    // Takes the door's bytes for the peer; they go to the wire as they are.
    void ToPeer(const unsigned char* bytes, size_t length);

    State GetState() const { return state_; }
    const RloginFields& Fields() const { return fields_; }
    // Why the handshake was refused, for the log ("no NUL first", ...).
    const std::string& Problem() const { return problem_; }

    // The window size the client reported last; 0 and 0 before any.
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    // Bytes for the peer not written yet, oldest first.
    const unsigned char* WireBytes() const { return wire_.Bytes(); }
    size_t WireLength() const { return wire_.Length(); }
    // The device has taken the first `count` wire bytes.
    void WireTaken(size_t count) { wire_.Taken(count); }

private:
    void Refuse(std::string problem);
    // One byte of the handshake.
    void HandshakeByte(unsigned char byte);
    void DataByte(unsigned char byte, std::string& data);

    State state_ = State::Handshake;
    RloginFields fields_;
    std::string problem_;
    int fieldsDone_ = -1;  // -1 before the first NUL, then the fields ended so far

    // A window-size message being matched: the bytes held back so far.
    std::string held_;
    int rows_ = 0;
    int columns_ = 0;

    WireBuffer wire_;
};
