#include "serial/service.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/wait.h"

namespace {

// Hands the transmit ring to the connection: what it takes now, in one
// write (two when the ring wraps), then nothing more until the wait says it
// takes more. With the ring empty, only what the connection holds itself
// (a layer's answers to the peer) goes.
void Transmit(Channel& channel) {
    if (channel.HungUp) return;
    if (channel.Tx.Count == 0 && channel.Line->OutputHeld() == 0) return;
    ByteRing& ring = channel.Tx;
    OutputPieces pieces;
    pieces.First = ring.Bytes + ring.ReadPos;
    pieces.FirstLength = static_cast<size_t>(ring.ContiguousWaiting());
    pieces.Second = ring.Bytes;
    pieces.SecondLength = static_cast<size_t>(ring.Count) - pieces.FirstLength;
    WriteResult wrote = channel.Line->Write(pieces);
    ring.Consumed(static_cast<int>(wrote.Taken));
    channel.Sent += static_cast<int>(wrote.Taken);
    if (wrote.Gone) channel.HungUp = true;
}

// At most this much is read in one pass, so a caller who sends without a
// pause cannot keep the program reading: the device stays readable and the
// next pass of the wait reads on, after the program has looked at its
// deadlines.
constexpr size_t ReceiveBudget = 2 * RingSize;

// Reads what the connection holds, up to the budget. Called only when it is
// readable; a read that does not fill the room it was given has taken
// everything, so none is tried that would come back empty. Bytes that find
// the ring full are read and dropped, and counted. True when bytes were
// stored.
bool Receive(Channel& channel) {
    bool stored = false;
    size_t budget = ReceiveBudget;
    while (!channel.HungUp && budget > 0) {
        unsigned char scratch[512];  // bytes to drop
        const int room = channel.Rx.ContiguousFree();
        const bool direct = room > 0;
        unsigned char* into = direct ? channel.Rx.Bytes + channel.Rx.WritePos : scratch;
        const size_t length = std::min(direct ? static_cast<size_t>(room) : sizeof scratch, budget);
        ReadResult got = channel.Line->Read(into, length);
        budget -= std::min(budget, got.Carried);
        if (got.Bytes > 0) {
            if (direct) {
                channel.Rx.Appended(static_cast<int>(got.Bytes));
                stored = true;
            } else {
                channel.Overflows += static_cast<int>(got.Bytes);
            }
        }
        if (got.Gone) channel.HungUp = true;
        if (got.Drained) break;
    }
    return stored;
}

bool Serviceable(const Channel& channel) { return channel.Open && !channel.Held; }

// What poll() reported for a channel's device: bytes read, a hang-up
// marked. True when either is news.
bool DeviceEvents(Channel& channel, short revents) {
    const bool wasHungUp = channel.HungUp;
    bool stored = false;
    if (revents & POLLIN) stored = Receive(channel);
    // Answers a layer owes the peer for what it just read go out at once.
    if (channel.Line->OutputHeld() > 0) Transmit(channel);
    // A device that reports a hang-up would report it for ever: the line is
    // marked hung up, and the next waits leave it out.
    if (revents & (POLLHUP | POLLERR | POLLNVAL)) channel.HungUp = true;
    if (revents & POLLOUT) Transmit(channel);
    if (channel.HungUp != wasHungUp) TakeModemStatus(channel);
    return stored || channel.HungUp != wasHungUp;
}

}  // namespace

bool ServiceChannel(Channel& channel) {
    if (!Serviceable(channel)) return false;
    bool wasHungUp = channel.HungUp;
    Transmit(channel);
    TakeModemStatus(channel);
    bool news = channel.HungUp && !wasHungUp;
    if (news) channel.InputNoted = true;
    return news;
}

void TransmitChannel(Channel& channel) {
    if (!Serviceable(channel)) return;
    bool wasHungUp = channel.HungUp;
    Transmit(channel);
    if (channel.HungUp && !wasHungUp) {
        TakeModemStatus(channel);
        channel.InputNoted = true;
    }
}

bool LookForInput(Channel& channel) {
    if (!Serviceable(channel) || channel.HungUp) return false;
    pollfd fd{channel.Line->ReadFd(), POLLIN, 0};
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

unsigned char ModemStatusOf(Channel& channel, unsigned char previous) {
    unsigned char status = 0;
    if (!channel.HungUp) {
        const int lines = channel.Line->ModemLines();
        if (lines == ModemLinesGone) {
            channel.HungUp = true;
        } else {
            status = static_cast<unsigned char>(lines & 0xF0);
        }
    }
    unsigned char changed = status ^ (previous & 0xF0);
    if (changed & 0x80) status |= 0x08;
    if ((previous & 0x40) && !(status & 0x40)) status |= 0x04;
    if (changed & 0x20) status |= 0x02;
    if (changed & 0x10) status |= 0x01;
    return status;
}

void TakeModemStatus(Channel& channel) {
    unsigned char unseenChanges = channel.ModemStatus & 0x0F;
    channel.ModemStatus = ModemStatusOf(channel, channel.ModemStatus) | unseenChanges;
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
        if (!Serviceable(channel) || channel.HungUp) continue;
        short mine = 0;
        if (channel.Line->ReadFd() == fd) mine |= static_cast<short>(revents & ~POLLOUT);
        if (channel.Line->WriteFd() == fd) mine |= static_cast<short>(revents & (POLLOUT | POLLHUP | POLLERR | POLLNVAL));
        if (mine != 0 && DeviceEvents(channel, mine)) result |= WaitCallerInput;
    }
    return result;
}

// A modem line changed: the watch's pipe is emptied and the lines read.
// A carrier that dropped wakes the waiter as a hang-up does.
unsigned ModemEvents(int fd, short) {
    unsigned result = 0;
    for (Channel& channel : Channels) {
        if (!channel.Open || channel.Line->ModemWakeFd() < 0 || channel.Line->ModemWakeFd() != fd) continue;
        channel.Line->ModemWakeTaken();
        bool wasHungUp = channel.HungUp;
        TakeModemStatus(channel);
        if ((channel.HungUp && !wasHungUp) || !(channel.ModemStatus & 0x80)) result |= WaitCallerInput;
    }
    return result;
}

// A held line is neither read nor written, but its hang-up still wakes the
// wait and is taken, so that whoever waits while the line is held (a
// watcher's shell) can end on it as every other wait does.
unsigned HeldLineEvents(int fd, short revents) {
    unsigned result = 0;
    for (Channel& channel : Channels) {
        if (!channel.Open || !channel.Held || channel.HungUp || channel.Line->ReadFd() != fd) continue;
        if (!(revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL))) continue;
        channel.HungUp = true;
        TakeModemStatus(channel);
        result |= WaitCallerInput;
    }
    return result;
}

// What a line asks poll() for: input unless held; output while bytes wait;
// the modem watch's pipe. A held line: its hang-up and its modem watch.
void WatchLines(WatchList& list) {
    for (const Channel& channel : Channels) {
        if (!channel.Open || channel.HungUp) continue;
        const Connection& line = *channel.Line;
        if (line.ModemWakeFd() >= 0) list.Add(line.ModemWakeFd(), POLLIN, ModemEvents);
        if (line.ReadFd() < 0) continue;
        if (channel.Held) {
            list.Add(line.ReadFd(), POLLRDHUP, HeldLineEvents);
            continue;
        }
        list.Add(line.ReadFd(), POLLIN, LineEvents);
        if (TransmitWaiting(channel) && line.WriteFd() >= 0) list.Add(line.WriteFd(), POLLOUT, LineEvents);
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
    const int held = channel.Line ? static_cast<int>(channel.Line->OutputHeld()) : 0;
    return channel.Tx.Count + held;
}
