#include "harness/telnet_caller.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <libtelnet.h>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

const telnet_telopt_t ClientOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

}  // namespace

LoopbackListener::LoopbackListener() {
    fd_.Reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd_.Valid()) throw std::runtime_error("socket");
    sockaddr_in address = Loopback(0);
    if (bind(fd_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_.Get(), 4) != 0)
        throw std::runtime_error("bind/listen on 127.0.0.1");
    socklen_t length = sizeof address;
    getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

UniqueFd LoopbackListener::Accept(int timeoutMs) {
    pollfd wait{fd_.Get(), POLLIN, 0};
    if (poll(&wait, 1, timeoutMs) != 1) return UniqueFd();
    return UniqueFd(accept4(fd_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
}

UniqueFd ConnectLoopback(int port) {
    UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address = Loopback(port);
    if (!fd.Valid() || connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("connect to 127.0.0.1");
    return fd;
}

int AnnouncedPort(DoorProcess& program, int timeoutMs) {
    constexpr std::string_view Announced = "listening on 127.0.0.1:";
    if (!program.WaitSysopText(std::string(Announced), timeoutMs)) return 0;
    const std::string text = program.SysopScreen().Text();
    return std::atoi(text.c_str() + text.find(Announced) + Announced.size());
}

TelnetCaller::TelnetCaller(UniqueFd socket) : socket_(std::move(socket)) {
    fcntl(socket_.Get(), F_SETFL, fcntl(socket_.Get(), F_GETFL) | O_NONBLOCK);
    telnet_ = telnet_init(ClientOptions, &TelnetCaller::OnEvent, 0, this);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_TTYPE);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_NAWS);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
}

TelnetCaller::~TelnetCaller() { telnet_free(telnet_); }

void TelnetCaller::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
    auto* caller = static_cast<TelnetCaller*>(self);
    const char option = static_cast<char>(event->neg.telopt);
    switch (event->type) {
    case TELNET_EV_DATA:
        caller->data_.append(event->data.buffer, event->data.size);
        caller->screen_.Feed(std::string_view(event->data.buffer, event->data.size));
        break;
    case TELNET_EV_SEND:
        caller->WriteAll(std::string_view(event->data.buffer, event->data.size));
        break;
    case TELNET_EV_WILL:
        caller->doorWill_ += option;
        if (option == TELNET_TELOPT_ECHO) caller->doorEchoes_ = true;
        if (option == TELNET_TELOPT_BINARY) caller->doorBinary_ = true;
        break;
    case TELNET_EV_WONT:
        if (option == TELNET_TELOPT_ECHO) caller->doorEchoes_ = false;
        if (option == TELNET_TELOPT_BINARY) caller->doorBinary_ = false;
        break;
    case TELNET_EV_DO:
        caller->doorDo_ += option;
        if (option == TELNET_TELOPT_BINARY) caller->clientBinary_ = true;
        break;
    case TELNET_EV_DONT:
        if (option == TELNET_TELOPT_BINARY) caller->clientBinary_ = false;
        break;
    default:
        break;
    }
}

void TelnetCaller::WriteAll(std::string_view bytes) {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!bytes.empty() && socket_.Valid()) {
        ssize_t n = send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && MsLeft(deadline) > 0) {
            pollfd wait{socket_.Get(), POLLOUT, 0};
            poll(&wait, 1, 100);
            continue;
        }
        return;  // the door is gone
    }
}

void TelnetCaller::Type(std::string_view keys) { telnet_send(telnet_, keys.data(), keys.size()); }

void TelnetCaller::SendRaw(std::string_view wire) { WriteAll(wire); }

void TelnetCaller::PumpOnce(int timeoutMs) {
    if (!socket_.Valid() || closed_) return;
    pollfd wait{socket_.Get(), POLLIN, 0};
    poll(&wait, 1, timeoutMs);
    char buffer[4096];
    for (;;) {
        ssize_t n = recv(socket_.Get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            wire_.append(buffer, static_cast<size_t>(n));
            telnet_recv(telnet_, buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        closed_ = true;  // end of file or an error: the door closed the connection
        return;
    }
}

bool TelnetCaller::WaitText(std::string_view text, int timeoutMs) {
    return WaitFor([&] { return screen_.Contains(text) || data_.find(text) != std::string::npos; }, timeoutMs);
}

bool TelnetCaller::WaitFor(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (closed_ || MsLeft(deadline) == 0) return false;
        PumpOnce(MsLeft(deadline));
    }
}

void TelnetCaller::Pump(int milliseconds) {
    auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        PumpOnce(MsLeft(deadline));
    } while (!closed_ && MsLeft(deadline) > 0);
}

bool TelnetCaller::WaitClosed(int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!closed_ && MsLeft(deadline) > 0) PumpOnce(MsLeft(deadline));
    return closed_;
}

void TelnetCaller::ClearReceived() {
    data_.clear();
    wire_.clear();
}
