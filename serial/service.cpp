#include "serial/service.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/wait.h"
#include "serial/device.h"

namespace {

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Writes what the device takes now; the count, 0 when it takes nothing now,
// -1 when nobody is there any more (EPIPE, EIO).
ssize_t WriteSome(LineDevice& device, const unsigned char* from, size_t length) {
    for (;;) {
        ssize_t written = device.IsSocket ? send(device.WriteFd, from, length, MSG_NOSIGNAL | MSG_DONTWAIT)
                                          : write(device.WriteFd, from, length);
        if (written > 0) return written;
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && WouldBlock(errno)) return 0;
        return -1;
    }
}

void TransmitPlain(Channel& channel) {
    LineDevice& device = channel.Device;
    while (channel.Tx.Count > 0 && !device.HungUp) {
        const size_t length = static_cast<size_t>(channel.Tx.ContiguousWaiting());
        ssize_t written = WriteSome(device, channel.Tx.Bytes + channel.Tx.ReadPos, length);
        if (written == 0) return;
        if (written < 0) {
            device.HungUp = true;
            return;
        }
        const bool whole = static_cast<size_t>(written) == length;
        channel.Tx.Consumed(static_cast<int>(written));
        channel.Sent += static_cast<int>(written);
        // A device that took only part is full: the wait's poll() says when
        // it takes more, so no write is tried only to be refused.
        if (!whole) return;
    }
}

// On telnet the door's bytes leave the ring escaped, and only once the wire
// has been written out, so the ring keeps counting the door's own bytes and
// the wire never holds more than one ring's worth of them (plus the answers
// to the peer, which go first). The whole ring goes into the wire at once,
// so the wire goes out in one write too.
void TransmitTelnet(Channel& channel) {
    LineDevice& device = channel.Device;
    TelnetLink& link = *channel.Telnet;
    while (!device.HungUp) {
        if (link.WireLength() == 0) {
            if (channel.Tx.Count == 0) return;
            while (channel.Tx.Count > 0) {
                int piece = channel.Tx.ContiguousWaiting();
                link.ToPeer(channel.Tx.Bytes + channel.Tx.ReadPos, static_cast<size_t>(piece));
                channel.Tx.Consumed(piece);
                channel.Sent += piece;
            }
            continue;
        }
        const size_t length = link.WireLength();
        ssize_t written = WriteSome(device, link.WireBytes(), length);
        if (written == 0) return;
        if (written < 0) {
            device.HungUp = true;
            return;
        }
        link.WireTaken(static_cast<size_t>(written));
        if (static_cast<size_t>(written) < length) return;  // the device is full
    }
}

void Transmit(Channel& channel) {
    if (channel.Telnet) {
        TransmitTelnet(channel);
    } else {
        TransmitPlain(channel);
    }
}

// Stores the caller's bytes of what came from a telnet peer; what does not
// fit is dropped and counted. True when bytes were stored.
bool StoreFromTelnet(Channel& channel, const unsigned char* bytes, size_t length) {
    std::string data;
    channel.Telnet->FromPeer(bytes, length, data);
    if (channel.Telnet->Failed()) channel.Device.HungUp = true;  // the stream is beyond use
    int stored = 0;
    const int total = static_cast<int>(data.size());
    while (stored < total && channel.Rx.ContiguousFree() > 0) {
        int piece = std::min(channel.Rx.ContiguousFree(), total - stored);
        std::memcpy(channel.Rx.Bytes + channel.Rx.WritePos, data.data() + stored, static_cast<size_t>(piece));
        channel.Rx.Appended(piece);
        stored += piece;
    }
    channel.Overflows += total - stored;
    return stored > 0;
}

// At most this much is read in one pass, so a caller who sends without a
// pause cannot keep the program reading: the device stays readable and the
// next pass of the wait reads on, after the program has looked at its
// deadlines.
constexpr size_t ReceiveBudget = 2 * RingSize;

// Reads what the device holds, up to the budget. Called only when the
// device is readable; a read that does not fill the room it was given has
// taken everything, so none is tried that would come back empty. True when
// bytes were stored.
bool Receive(Channel& channel) {
    LineDevice& device = channel.Device;
    bool stored = false;
    size_t budget = ReceiveBudget;
    while (!device.HungUp && budget > 0) {
        unsigned char scratch[512];  // bytes to drop, or for the telnet link
        int room = channel.Rx.ContiguousFree();
        // On telnet everything read goes through the link, commands
        // included, also while the ring is full.
        bool direct = room > 0 && !channel.Telnet;
        unsigned char* into = direct ? channel.Rx.Bytes + channel.Rx.WritePos : scratch;
        size_t length = std::min(direct ? static_cast<size_t>(room) : sizeof scratch, budget);
        ssize_t got = read(device.ReadFd, into, length);
        if (got > 0) {
            budget -= static_cast<size_t>(got);
            if (channel.Telnet) {
                stored = StoreFromTelnet(channel, scratch, static_cast<size_t>(got)) || stored;
            } else if (direct) {
                channel.Rx.Appended(static_cast<int>(got));
                stored = true;
            } else {
                channel.Overflows += static_cast<int>(got);
            }
            if (static_cast<size_t>(got) < length) break;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && WouldBlock(errno)) break;
        device.HungUp = true;  // end of file or EIO: the other side hung up
    }
    return stored;
}

bool Serviceable(const Channel& channel) { return channel.Open && !channel.Held; }

// What poll() reported for a channel's device: bytes read, a hang-up
// marked. True when either is news.
bool DeviceEvents(Channel& channel, short revents) {
    const bool wasHungUp = channel.Device.HungUp;
    bool stored = false;
    if (revents & POLLIN) stored = Receive(channel);
    // Answers to what the telnet peer just asked go out at once.
    if (channel.Telnet && channel.Telnet->WireLength() > 0) Transmit(channel);
    // A device that reports a hang-up would report it for ever: the line is
    // marked hung up, and the next waits leave it out.
    if (revents & (POLLHUP | POLLERR | POLLNVAL)) channel.Device.HungUp = true;
    if (revents & POLLOUT) Transmit(channel);
    if (channel.Device.HungUp != wasHungUp) TakeModemStatus(channel);
    return stored || channel.Device.HungUp != wasHungUp;
}

}  // namespace

bool ServiceChannel(Channel& channel) {
    if (!Serviceable(channel)) return false;
    bool wasHungUp = channel.Device.HungUp;
    Transmit(channel);
    TakeModemStatus(channel);
    bool news = channel.Device.HungUp && !wasHungUp;
    if (news) channel.InputNoted = true;
    return news;
}

void TransmitChannel(Channel& channel) {
    if (!Serviceable(channel)) return;
    bool wasHungUp = channel.Device.HungUp;
    Transmit(channel);
    if (channel.Device.HungUp && !wasHungUp) {
        TakeModemStatus(channel);
        channel.InputNoted = true;
    }
}

bool LookForInput(Channel& channel) {
    if (!Serviceable(channel) || channel.Device.HungUp) return false;
    pollfd fd{channel.Device.ReadFd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&fd, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || fd.revents == 0) return false;
    bool news = DeviceEvents(channel, static_cast<short>(fd.revents & ~POLLOUT));
    // Bytes a kick took in must wake the next wait, which would not see them
    // on the device any more.
    if (news) channel.InputNoted = true;
    return news;
}

void TakeModemStatus(Channel& channel) {
    unsigned char unseenChanges = channel.ModemStatus & 0x0F;
    channel.ModemStatus = DeviceModemStatus(channel.Device, channel.ModemStatus) | unseenChanges;
}

bool ServiceAllChannels() {
    bool news = false;
    for (Channel& channel : Channels) {
        ServiceChannel(channel);
        if (channel.InputNoted) news = true;
        channel.InputNoted = false;
    }
    return news;
}

namespace {

unsigned LinesReady() { return ServiceAllChannels() ? unsigned{WaitCallerInput} : 0u; }

// Reported at once, so not noted for the next wait.
unsigned LineEvents(int fd, short revents) {
    unsigned result = 0;
    for (Channel& channel : Channels) {
        if (!Serviceable(channel) || channel.Device.HungUp) continue;
        short mine = 0;
        if (channel.Device.ReadFd == fd) mine |= static_cast<short>(revents & ~POLLOUT);
        if (channel.Device.WriteFd == fd) mine |= static_cast<short>(revents & (POLLOUT | POLLHUP | POLLERR | POLLNVAL));
        if (mine != 0 && DeviceEvents(channel, mine)) result |= WaitCallerInput;
    }
    return result;
}

// A modem line changed: the watch's pipe is emptied and the lines read.
// A carrier that dropped wakes the waiter as a hang-up does.
unsigned ModemEvents(int fd, short) {
    unsigned result = 0;
    for (Channel& channel : Channels) {
        LineDevice& device = channel.Device;
        if (!channel.Open || !device.Watch || device.Watch->WakeFd() != fd) continue;
        device.Watch->Drain();
        bool wasHungUp = device.HungUp;
        TakeModemStatus(channel);
        if ((device.HungUp && !wasHungUp) || !(channel.ModemStatus & 0x80)) result |= WaitCallerInput;
    }
    return result;
}

// A held line is neither read nor written, but its hang-up still wakes the
// wait and is taken, so that whoever waits while the line is held (a
// watcher's shell) can end on it as every other wait does.
unsigned HeldLineEvents(int fd, short revents) {
    unsigned result = 0;
    for (Channel& channel : Channels) {
        if (!channel.Open || !channel.Held || channel.Device.HungUp || channel.Device.ReadFd != fd) continue;
        if (!(revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL))) continue;
        channel.Device.HungUp = true;
        TakeModemStatus(channel);
        result |= WaitCallerInput;
    }
    return result;
}

// What a line asks poll() for: input unless held; output while bytes wait;
// the modem watch's pipe. A held line: its hang-up and its modem watch.
void WatchLines(WatchList& list) {
    for (const Channel& channel : Channels) {
        if (!channel.Open || channel.Device.HungUp) continue;
        if (channel.Device.Watch) list.Add(channel.Device.Watch->WakeFd(), POLLIN, ModemEvents);
        if (channel.Held) {
            list.Add(channel.Device.ReadFd, POLLRDHUP, HeldLineEvents);
            continue;
        }
        list.Add(channel.Device.ReadFd, POLLIN, LineEvents);
        if (TransmitWaiting(channel)) list.Add(channel.Device.WriteFd, POLLOUT, LineEvents);
    }
}

}  // namespace

void ServeLinesInWait() {
    WaitClient client;
    client.Ready = LinesReady;
    client.Watch = WatchLines;
    AddWaitClient(client);
}

bool TransmitWaiting(const Channel& channel) { return TransmitWaitingCount(channel) > 0; }

int TransmitWaitingCount(const Channel& channel) {
    int wire = channel.Telnet ? static_cast<int>(channel.Telnet->WireLength()) : 0;
    return channel.Tx.Count + wire;
}
