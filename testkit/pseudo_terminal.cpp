#include "gatewright/testkit/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

PseudoTerminal::PseudoTerminal(PtyOptions options) {
    int slave = -1;
    char name[256] = {};
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.Rows);
    size.ws_col = 80;
    if (openpty(&master_, &slave, name, nullptr, options.Rows > 0 ? &size : nullptr) != 0) {
        master_ = -1;
        return;
    }
    slavePath_ = name;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    if (options.NonBlockingMaster) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (options.RawSlave) {
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
    }
    if (options.KeepSlave)
        slave_ = slave;
    else
        close(slave);
}

PseudoTerminal::~PseudoTerminal() {
    HangUp();
    if (slave_ >= 0) close(slave_);
}

void PseudoTerminal::HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

size_t PseudoTerminal::WriteSome(std::string_view bytes) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    return n > 0 ? static_cast<size_t>(n) : 0;
}

std::string PseudoTerminal::ReadSome() {
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

bool PseudoTerminal::SlaveReadable(int timeoutMs) {
    pollfd ready{slave_, POLLIN, 0};
    return poll(&ready, 1, timeoutMs) == 1;
}

bool PseudoTerminal::ReadUntil(const std::function<bool(const std::string&)>& done, int timeoutMs) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done(held_)) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        const int step = static_cast<int>(left < 100 ? left : 100);
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, step) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0)
            held_.append(buffer, static_cast<std::size_t>(n));
        else
            poll(nullptr, 0, step);  // nobody on the slave side for now: no spinning on it
    }
}

std::optional<std::string> PseudoTerminal::ReadToMarker(std::string_view marker, int timeoutMs) {
    if (!ReadUntil([&](const std::string& held) { return held.find(marker) != std::string::npos; }, timeoutMs))
        return std::nullopt;
    const auto end = held_.find(marker);
    std::string before = held_.substr(0, end);
    held_.erase(0, end + marker.size());
    return before;
}

std::string PseudoTerminal::TakeHeld() {
    std::string held;
    held.swap(held_);
    return held;
}
