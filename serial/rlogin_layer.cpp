#include "serial/rlogin_layer.h"

#include "serial/layer_wire.h"

ReadResult RloginLayer::Read(unsigned char* into, size_t length) {
    return ReadThroughLink(link_, below(), into, length, data_);
}

WriteResult RloginLayer::Write(const OutputPieces& pieces) { return WriteThroughWire(link_, below(), pieces); }

void RloginLayer::DropOutput() {
    link_.WireTaken(link_.WireLength());
    ConnectionLayer::DropOutput();
}

RloginLink* RloginLinkOf(Connection* line) {
    for (; line != nullptr; line = line->Below())
        if (auto* layer = dynamic_cast<RloginLayer*>(line)) return &layer->Link();
    return nullptr;
}
