#include "sysop_pty.h"

#include "console/sysop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

SysopPty::SysopPty(int rows)
    : terminal_(PtyOptions{.KeepSlave = true, .Rows = rows}), rows_(rows), screen_(rows, 80) {
    if (!terminal_.IsOpen()) throw std::runtime_error("openpty failed");
    if (::pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    reader_ = std::thread([this] { Read(); });
}

SysopPty::~SysopPty() {
    // A full pipe already wakes the reader.
    [[maybe_unused]] ssize_t woken = ::write(stop_[1], "x", 1);
    reader_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
}

void SysopPty::Read() {
    for (;;) {
        pollfd fds[2] = {{terminal_.Master(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        char buffer[4096];
        ssize_t n = ::read(terminal_.Master(), buffer, sizeof buffer);
        if (n <= 0) {
            // Nobody has the slave open for a moment: wait for the stop.
            ::poll(&fds[1], 1, -1);
            return;
        }
        std::lock_guard<std::mutex> guard(lock_);
        bytes_.append(buffer, static_cast<size_t>(n));
        screen_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        changed_.notify_all();
    }
}

void SysopPty::Type(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(terminal_.Master(), bytes.data(), bytes.size());
        if (n <= 0) throw std::runtime_error("typing into the terminal failed");
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

bool SysopPty::WaitFor(const std::function<bool(const VtScreen&, const std::string&)>& test, int timeoutMs) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return test(screen_, bytes_); });
}

bool SysopPty::WaitScreenText(std::string_view text, int timeoutMs) {
    return WaitFor([&](const VtScreen& screen, const std::string&) { return screen.Contains(text); }, timeoutMs);
}

bool SysopPty::WaitBytes(std::string_view bytes, int timeoutMs) {
    return WaitFor([&](const VtScreen&, const std::string& raw) { return raw.find(bytes) != std::string::npos; },
                   timeoutMs);
}

void SysopPty::Inspect(const std::function<void(const VtScreen&)>& look) {
    std::lock_guard<std::mutex> guard(lock_);
    look(screen_);
}

std::string SysopPty::Bytes() {
    std::lock_guard<std::mutex> guard(lock_);
    return bytes_;
}

void SysopPty::ClearBytes() {
    std::lock_guard<std::mutex> guard(lock_);
    bytes_.clear();
}

std::string AwaitLocalKey(int terminalFd, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::string key = LocalKey();
        if (!key.empty()) return key;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return "";
        pollfd fd{terminalFd, POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left));
    }
}
