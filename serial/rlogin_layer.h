// The rlogin protocol over any byte connection: the rlogin link
// (serial/rlogin_link.h) as a layer. Until the session accepts the
// handshake nothing of the peer's reaches the receive ring; after it the
// caller's bytes do, without window-size messages, and the door's bytes go
// out as they are, after the answering NUL.
#pragma once

#include <memory>
#include <string>

#include "serial/connection.h"
#include "serial/rlogin_link.h"

class RloginLayer : public ConnectionLayer {
public:
    explicit RloginLayer(std::unique_ptr<Connection> below) : ConnectionLayer(std::move(below)) {}
    ~RloginLayer() override { Close(); }

    const char* Kind() const override { return "rlogin"; }
    ReadResult Read(unsigned char* into, size_t length) override;
    WriteResult Write(const OutputPieces& pieces) override;
    size_t OutputHeld() const override { return link_.WireLength(); }
    void DropOutput() override;

    RloginLink& Link() { return link_; }

private:
    RloginLink link_;
    std::string data_;  // the caller's bytes of one read
};

// The rlogin link among `line` and the connections below it, or nullptr
// when none is an rlogin layer.
RloginLink* RloginLinkOf(Connection* line);
