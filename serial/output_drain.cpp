#include "serial/output_drain.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/wait.h"
#include "serial/port_table.h"
#include "serial/service.h"

namespace {

// The ring's bytes (and those the connection holds), and what the kernel holds.
int Waiting(const Channel& channel) { return TransmitWaitingCount(channel) + channel.Line->KernelQueue(); }

bool CarrierGone(const Channel& channel) { return channel.HungUp || !(channel.ModemStatus & 0x80); }

}  // namespace

int64_t SendingTimeMs(int64_t bytes, int bitsPerSecond) {
    if (bitsPerSecond <= 0) bitsPerSecond = 300;
    return (bytes * 10 * 1000 + bitsPerSecond - 1) / bitsPerSecond;
}

void DrainBeforeClose(Channel& channel) {
    if (!channel.Open || channel.Held) return;
    ServiceChannel(channel);
    int waiting = Waiting(channel);
    if (waiting == 0) return;
    const int speed = channel.Line->Speed(SpeedOfCode(channel.SpeedCode));
    const int64_t deadline = NowMs() + std::min(LongestDrainMs, 2 * SendingTimeMs(waiting, speed) + 200);
    for (;;) {
        if (CarrierGone(channel)) {
            channel.Tx.Clear();
            channel.Line->DropOutput();
            return;
        }
        if (waiting == 0) return;
        const int64_t now = NowMs();
        if (now >= deadline) return;
        // Nothing tells the door that the kernel's queue went out: look
        // again after a part of the time it needs (the ring's bytes and a
        // carrier drop wake the wait sooner).
        const int64_t step = std::clamp<int64_t>(SendingTimeMs(waiting, speed) / 4, 10, 250);
        WaitForEvents(std::min(deadline, now + step));
        ServiceChannel(channel);
        waiting = Waiting(channel);
    }
}
