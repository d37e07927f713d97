// A pseudo-terminal pair for driving the caller's line: the test plays the
// caller on the master side, the driver opens the slave by its path.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "door/clock.h"

class PtyPair {
public:
    PtyPair() {
        char name[128] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
            slavePath_ = name;
            fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
            fcntl(master_, F_SETFD, FD_CLOEXEC);
            fcntl(slave_, F_SETFD, FD_CLOEXEC);
        }
    }
    ~PtyPair() {
        CloseMaster();
        if (slave_ >= 0) close(slave_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int Master() const { return master_; }
    // The test's own descriptor of the slave (kept so settings can be read).
    int Slave() const { return slave_; }
    const std::string& SlavePath() const { return slavePath_; }
    void CloseMaster() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

    // Writes what the master takes now; returns how much.
    size_t WriteSome(std::string_view bytes) {
        ssize_t n = write(master_, bytes.data(), bytes.size());
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
    // Reads what the master has now.
    std::string ReadSome() {
        char buffer[4096];
        ssize_t n = read(master_, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

// Runs `step` and sleeps briefly in poll() until `done` holds or the
// (generous) time runs out. Returns whether `done` held.
template <typename Step, typename Done>
bool PumpUntil(Step step, Done done, int timeoutMs = 10000) {
    int64_t end = NowMs() + timeoutMs;
    for (;;) {
        step();
        if (done()) return true;
        if (NowMs() > end) return false;
        poll(nullptr, 0, 5);
    }
}

// A text of `length` bytes that shows where each byte came from.
inline std::string Pattern(size_t length, int seed = 0) {
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('!' + (i * 7 + seed) % 90);
    return text;
}
