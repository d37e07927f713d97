#include "serial/service.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/wait.h"
#include "serial/device.h"

namespace {

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

void Transmit(Channel& channel) {
    LineDevice& device = channel.Device;
    while (channel.Tx.Count > 0 && !device.HungUp) {
        const unsigned char* from = channel.Tx.Bytes + channel.Tx.ReadPos;
        size_t length = static_cast<size_t>(channel.Tx.ContiguousWaiting());
        ssize_t written = device.IsSocket ? send(device.WriteFd, from, length, MSG_NOSIGNAL | MSG_DONTWAIT)
                                          : write(device.WriteFd, from, length);
        if (written > 0) {
            channel.Tx.Consumed(static_cast<int>(written));
            channel.Sent += static_cast<int>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && WouldBlock(errno)) return;
        device.HungUp = true;  // EPIPE, EIO: nobody is there any more
    }
}

// True when bytes were stored.
bool Receive(Channel& channel) {
    LineDevice& device = channel.Device;
    bool stored = false;
    while (!device.HungUp) {
        unsigned char overflow[512];
        int room = channel.Rx.ContiguousFree();
        bool dropping = room == 0;
        unsigned char* into = dropping ? overflow : channel.Rx.Bytes + channel.Rx.WritePos;
        size_t length = dropping ? sizeof overflow : static_cast<size_t>(room);
        ssize_t got = read(device.ReadFd, into, length);
        if (got > 0) {
            if (dropping) {
                channel.Overflows += static_cast<int>(got);
            } else {
                channel.Rx.Appended(static_cast<int>(got));
                stored = true;
            }
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && WouldBlock(errno)) break;
        device.HungUp = true;  // end of file or EIO: the other side hung up
    }
    return stored;
}

}  // namespace

bool ServiceChannel(Channel& channel) {
    if (!channel.Open || channel.Held) return false;
    bool wasHungUp = channel.Device.HungUp;
    Transmit(channel);
    bool stored = Receive(channel);
    TakeModemStatus(channel);
    bool news = stored || (channel.Device.HungUp && !wasHungUp);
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

bool TransmitPending() {
    for (const Channel& channel : Channels) {
        if (channel.Open && !channel.Held && !channel.Device.HungUp && channel.Tx.Count > 0) return true;
    }
    return false;
}

namespace {

unsigned LinesReady() { return ServiceAllChannels() ? unsigned{WaitCallerInput} : 0u; }

// A device that reports a hang-up marks its line hung up (it would report
// POLLHUP for ever, so the next waits leave it out).
unsigned LineEvents(int fd, short revents) {
    if (!(revents & (POLLHUP | POLLERR | POLLNVAL))) return 0;
    unsigned result = 0;
    for (Channel& channel : Channels) {
        if (channel.Open && !channel.Held && !channel.Device.HungUp && channel.Device.ReadFd == fd) {
            channel.Device.HungUp = true;
            channel.InputNoted = false;
            TakeModemStatus(channel);
            result |= WaitCallerInput;
        }
    }
    return result;
}

// What a line asks poll() for: input unless held; output while bytes wait.
void WatchLines(WatchList& list) {
    for (const Channel& channel : Channels) {
        if (!channel.Open || channel.Held || channel.Device.HungUp) continue;
        list.Add(channel.Device.ReadFd, POLLIN, LineEvents);
        if (channel.Tx.Count > 0) list.Add(channel.Device.WriteFd, POLLOUT, LineEvents);
    }
}

int LongestSleepMs() { return TransmitPending() ? ServiceIntervalMs : -1; }

}  // namespace

void ServeLinesInWait() {
    WaitClient client;
    client.Ready = LinesReady;
    client.Watch = WatchLines;
    client.LongestSleepMs = LongestSleepMs;
    AddWaitClient(client);
}
