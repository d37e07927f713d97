// Watching a serial line's modem lines without waking the door.
//
// A real serial port is opened with CLOCAL, so the kernel tells nobody when
// DCD drops; reading TIOCMGET at every wake-up would see a drop only when
// something else woke the door. A ModemWatch keeps one helper thread
// blocked in TIOCMIWAIT on the line. Each change of DCD, DSR, CTS or RI
// makes the thread write one byte to a pipe, whose read end the door's wait
// watches; the wait then reads the lines as it always does.
//
// TIOCMIWAIT reports that a line changed, not how often: a drop and a rise
// between two looks would leave DCD high as before. The thread therefore
// also reads the interrupt counts (TIOCGICOUNT) and counts the falling
// edges of DCD; `CarrierDrops()` going up means the carrier was lost, even
// when it is back by the time anybody looks.
//
// Drivers without TIOCMIWAIT (some USB adapters) leave the thread reading
// TIOCMGET once a second instead, so the door itself still sleeps.
//
// The thread blocks every signal but its own stop signal, so SIGHUP,
// SIGTERM and the rest still reach the door's main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <pthread.h>

class ModemWatch {
public:
    ModemWatch() = default;
    ModemWatch(const ModemWatch&) = delete;
    ModemWatch& operator=(const ModemWatch&) = delete;
    ~ModemWatch() { Stop(); }

    // Starts watching the tty `fd` (left open by the caller, and kept open
    // until Stop). False when the line has no modem lines (TIOCMGET fails)
    // or the thread or pipe cannot be made; nothing is watched then.
    bool Start(int fd);

    // Ends the thread and closes the pipe. Safe to call when not started.
    void Stop();

    bool Running() const { return running_; }

    // Readable when a modem line changed since the last Drain(); -1 when not
    // running.
    int WakeFd() const { return wakeRead_; }

    // Empties the pipe after the wait saw it readable.
    void Drain();

    // Falling edges of DCD seen since Start.
    uint32_t CarrierDrops() const { return drops_.load(); }

    // The thread found TIOCMIWAIT missing and reads the lines once a second.
    bool Polling() const { return polling_.load(); }

private:
    static void* Run(void* self);
    void Watch();
    void Notify();
    // Reads the lines and the counts, adds the falling edges since the last
    // look, and says whether anything changed.
    bool Look();

    int fd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    pthread_t thread_{};
    bool running_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> polling_{false};
    std::atomic<uint32_t> drops_{0};
    // Seen by the thread only.
    bool haveLook_ = false;
    bool carrier_ = false;
    int lines_ = 0;
    bool haveCount_ = false;
    int dcdCount_ = 0;
};

// Falling edges of DCD between two looks: `transitions` edges counted by the
// driver (-1 when it has no counts), from level `before` to level `after`.
uint32_t CarrierDropsBetween(bool before, bool after, int transitions);
