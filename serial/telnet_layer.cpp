/*
 * Runs reads and writes through the telnet link to the connection below.
 */
#include "serial/telnet_layer.h"

#include "serial/layer_wire.h"

TelnetLayer::TelnetLayer(std::unique_ptr<Connection> below, TelnetLink::Start start)
    : ConnectionLayer(std::move(below)), link_(start) {}

ReadResult TelnetLayer::Read(unsigned char* into, size_t length) {
    ReadResult result = ReadThroughLink(link_, below(), into, length, data_);
    result.Gone = result.Gone || link_.Failed();  // a stream beyond use
    return result;
}

WriteResult TelnetLayer::Write(const OutputPieces& pieces) { return WriteThroughWire(link_, below(), pieces); }

void TelnetLayer::DropOutput() {
    // Taking the full wire length empties the link's buffer, unsent telnet answers included,
    // before the connection below drops its own output.
    link_.WireTaken(link_.WireLength());
    ConnectionLayer::DropOutput();
}
