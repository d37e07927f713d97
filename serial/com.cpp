// The driver operations on the port table, the channels and their rings.
#include "serial/com.h"

#include <algorithm>
#include <cstring>

#include "serial/channel.h"
#include "serial/connect_connection.h"
#include "serial/device.h"
#include "serial/line.h"
#include "serial/modem_lines.h"
#include "serial/output_drain.h"
#include "platform/lifecycle.h"
#include "serial/port_table.h"
#include "serial/rlogin_layer.h"
#include "serial/service.h"

namespace {

struct DriverState {
    // The channel each port was given, -1 for none.
    int PortChannel[PortCount + 1] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool ShutdownRegistered = false;
} state;

bool ValidPort(int port) { return port >= 1 && port <= PortCount; }

void ResetChannel(Channel& channel) {
    channel.InUse = false;
    channel.Port = 0;
    channel.Open = false;
    channel.Held = false;
    channel.SpeedCode = 0;
    channel.Parity = channel.StopBits = channel.DataBits = 0;
    channel.Sent = channel.Overflows = 0;
    channel.ModemStatus = 0;
    channel.InputNoted = false;
    channel.HungUp = false;
    channel.Line.reset();
    channel.Rx.Clear();
    channel.Tx.Clear();
}

// Puts every open line back as found and frees every channel. Runs once at
// program end; finds nothing to do after an earlier ComResetDriver.
void ComShutdown() {
    for (Channel& channel : Channels) {
        if (channel.Open) {
            TransmitChannel(channel);  // what the device takes now still goes
            channel.Line->Close();
        }
        ResetChannel(channel);
    }
    std::fill(std::begin(state.PortChannel), std::end(state.PortChannel), -1);
}

// The open channel of a port after the lookup, or nullptr with -7.
Channel* OpenChannel(int port, int16_t& status) {
    Channel* channel = LookupChannel(port, status);
    if (channel == nullptr) return nullptr;
    if (!channel->Open) {
        status = -7;
        return nullptr;
    }
    status = 0;
    return channel;
}

}  // namespace

Channel* ChannelOfPort(int port) {
    if (!ValidPort(port) || state.PortChannel[port] < 0) return nullptr;
    return &Channels[state.PortChannel[port]];
}

Channel* LookupChannel(int port, int16_t& status) {
    if (!state.ShutdownRegistered) {
        RegisterCleanup(ComShutdown);
        state.ShutdownRegistered = true;
    }
    if (!ValidPort(port)) {
        status = -1;
        return nullptr;
    }
    if (Channel* assigned = ChannelOfPort(port)) {
        status = 0;
        return assigned;
    }
    int free = -1;
    for (int c = 0; c < ChannelCount && free < 0; ++c) {
        if (!Channels[c].InUse) free = c;
    }
    if (free < 0) {
        status = -26;
        return nullptr;
    }
    if (!DevicePresent(port)) {
        status = -9;
        return nullptr;
    }
    Channel& channel = Channels[free];
    ResetChannel(channel);
    channel.InUse = true;
    channel.Port = port;
    state.PortChannel[port] = free;
    status = 0;
    return &channel;
}

void ReleaseChannel(Channel& channel) {
    if (ValidPort(channel.Port)) state.PortChannel[channel.Port] = -1;
    ResetChannel(channel);
}

void ComOpen(int port, int speedCode, int parity, int stopBits, int dataBits, int16_t& status) {
    bool wasAssigned = ChannelOfPort(port) != nullptr;
    Channel* channel = LookupChannel(port, status);
    if (channel == nullptr) return;
    if (SpeedDivisor(speedCode) == 0) {
        status = -2;
        return;
    }
    if (parity < 0 || parity > 4) {
        status = -3;
        return;
    }
    if (stopBits != 1 && stopBits != 2) {
        status = -4;
        return;
    }
    if (dataBits < 5 || dataBits > 8) {
        status = -5;
        return;
    }
    channel->SpeedCode = speedCode;
    channel->Parity = parity;
    channel->StopBits = stopBits;
    channel->DataBits = dataBits;

    if (channel->Open) {
        channel->Line.reset();
        channel->Open = false;
    }
    channel->HungUp = false;
    channel->Line = OpenConnection(port, LineCodes{speedCode, parity, stopBits, dataBits});
    if (!channel->Line) {
        if (!wasAssigned) ReleaseChannel(*channel);
        status = -9;
        return;
    }
    channel->Open = true;
    channel->Held = false;
    channel->Sent = 0;
    channel->Overflows = 0;
    channel->Tx.Clear();
    channel->Rx.Clear();
    channel->ModemStatus = 0;
    TakeModemStatus(*channel);
    channel->ModemStatus &= 0xF0;
    ServeLinesInWait();
    status = 0;
}

void ComClose(int port, int16_t& status) {
    Channel* channel = OpenChannel(port, status);
    if (channel == nullptr) return;
    DrainBeforeClose(*channel);
    channel->Line.reset();
    channel->Open = false;
    channel->Held = false;
    channel->HungUp = false;
}

void ComWrite(int port, std::string_view text, int16_t& status) {
    Channel* channel = OpenChannel(port, status);
    if (channel == nullptr || text.empty()) return;
    ByteRing& ring = channel->Tx;
    if (ring.Count + static_cast<long>(text.size()) > RingSize) {
        status = -8;
        return;
    }
    size_t first = std::min(text.size(), static_cast<size_t>(RingSize - ring.WritePos));
    std::memcpy(ring.Bytes + ring.WritePos, text.data(), first);
    std::memcpy(ring.Bytes, text.data() + first, text.size() - first);
    ring.Appended(static_cast<int>(text.size()));
    if (ring.Count >= TransmitHighWater) TransmitChannel(*channel);
}

std::string ComRead(int port, int maximum, int16_t& status) {
    Channel* channel = OpenChannel(port, status);
    if (channel == nullptr) return {};
    ByteRing& ring = channel->Rx;
    if (ring.Count < maximum) LookForInput(*channel);
    int count = std::min({ring.Count, std::max(maximum, 0), ReadLimit});
    std::string text;
    text.reserve(static_cast<size_t>(count));
    while (static_cast<int>(text.size()) < count) {
        int piece = std::min(ring.ContiguousWaiting(), count - static_cast<int>(text.size()));
        text.append(reinterpret_cast<const char*>(ring.Bytes + ring.ReadPos), static_cast<size_t>(piece));
        ring.Consumed(piece);
    }
    return text;
}

int ComRxCount(int port, int16_t& status) {
    Channel* channel = OpenChannel(port, status);
    if (channel == nullptr) return 0;
    LookForInput(*channel);
    return channel->Rx.Count;
}

int ComRxWaiting(int port, int16_t& status) {
    Channel* channel = OpenChannel(port, status);
    return channel == nullptr ? 0 : channel->Rx.Count;
}

int ComTxBeforeSend(int port) {
    int16_t status = 0;
    Channel* channel = OpenChannel(port, status);
    if (channel == nullptr) return -1;
    return channel->Tx.Count >= TransmitHighWater ? 0 : TransmitHighWater - channel->Tx.Count;
}

void ComQueued(int port, int& queued, int& sent, int16_t& status) {
    queued = sent = 0;
    Channel* channel = OpenChannel(port, status);
    if (channel == nullptr) return;
    TransmitChannel(*channel);
    queued = TransmitWaitingCount(*channel);
    sent = channel->Sent;
    channel->Sent = 0;
}

void ComModemBits(int port, int bits[8], int16_t& status) {
    Channel* channel = LookupChannel(port, status);
    unsigned char snapshot = 0;
    if (channel != nullptr) {
        // What the last service pass saw: no look at the device here.
        snapshot = channel->ModemStatus;
        channel->ModemStatus &= 0xF0;  // the changes are reported once
        if (!channel->Open) status = -7;
    }
    for (int i = 0; i < 8; ++i) bits[i] = (snapshot >> (7 - i)) & 1;
}

void ComHold(int port, int16_t& status) {
    Channel* channel = OpenChannel(port, status);
    if (channel != nullptr) channel->Held = true;
}

void ComRelease(int port, int16_t& status) {
    Channel* channel = OpenChannel(port, status);
    if (channel == nullptr) return;
    channel->Held = false;
    ServiceChannel(*channel);
}

const Failure& ComOpenFailure() { return DeviceOpenFailure(); }

int ComOverflowCount(int port) {
    Channel* channel = ChannelOfPort(port);
    return channel == nullptr ? 0 : channel->Overflows;
}

void ComResetDriver() {
    ComShutdown();
    LoadDefaultPortTable();
}

RloginLink* ComRloginLink(int port) {
    Channel* channel = ChannelOfPort(port);
    if (channel == nullptr || !channel->Line) return nullptr;
    return RloginLinkOf(channel->Line.get());
}

void ComDropTransmit(int port) {
    if (Channel* channel = ChannelOfPort(port)) {
        channel->Tx.Clear();
        if (channel->Line) channel->Line->DropOutput();
    }
}

void ResetSerialState() {
    ComResetDriver();
    ResetDevices();
    ForgetConnectedLine();
    ResetModemLines();
    CallerLine = CallerLineChoice{};
}
