// Telnet over any byte connection: the telnet link (serial/telnet_link.h)
// as a layer. What is read goes through the link, so the receive ring and
// everything above it see the caller's bytes only; the door's bytes are
// escaped as they leave the transmit ring, so the ring's counts and the
// whole-text rule of ComWrite stay those of the door's own bytes. The link
// failing is a hang-up.
#pragma once

#include <memory>
#include <string>

#include "serial/connection.h"
#include "serial/telnet_link.h"

class TelnetLayer : public ConnectionLayer {
public:
    TelnetLayer(std::unique_ptr<Connection> below, TelnetLink::Start start);
    ~TelnetLayer() override { Close(); }

    const char* Kind() const override { return "telnet"; }
    ReadResult Read(unsigned char* into, size_t length) override;
    WriteResult Write(const OutputPieces& pieces) override;
    size_t OutputHeld() const override { return link_.WireLength(); }
    void DropOutput() override;

    const TelnetLink& Link() const { return link_; }

private:
    TelnetLink link_;
    std::string data_;  // the caller's bytes of one read
};
