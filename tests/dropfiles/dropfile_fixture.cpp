#include "dropfile_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "harness/door_state.h"
#include "door/dooropen.h"
#include "console/screen.h"
#include "console/window.h"
#include "door/clock.h"
#include "door/doorclose.h"
#include "door/session.h"
#include "harness/door_process.h"
#include "serial/com.h"
#include "serial/line.h"

namespace {

std::string Collapsed(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

void DropFileTest::SetUp() {
    StartDoorLibrary();
    SetFakeClock(EpochMsOf(2026, 3, 10, 12, 0, 0));
    MarkSessionStart();
    DoorSession.SysopFirstName = "Morgan";
    DoorSession.SysopLastName = "Vale";
    dir_ = MakeTempDir();
}

void DropFileTest::TearDown() {
    ResetDoorLibrary();
    if (master_ >= 0) close(master_);
    master_ = -1;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string DropFileTest::PutDropFile(const std::string& name, std::string_view bytes) {
    std::string path = dir_ + "/" + name;
    WriteFile(path, bytes);
    DoorSession.DropFilePath = path;
    return path;
}

void DropFileTest::UseCallerTerminal() {
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master_, &slave, name, nullptr, nullptr), 0);
    close(slave);  // the driver opens the slave by its path
    CallerLine.PortPath = name;
}

std::string DropFileTest::CallerReceivedUntil(std::string_view ending) {
    std::string received;
    auto ended = [&] { return received.size() >= ending.size() && received.ends_with(ending); };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ended() && std::chrono::steady_clock::now() < giveUp) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buffer[4096];
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
        }
    }
    return received;
}

void DropFileTest::HangUp() {
    close(master_);
    master_ = -1;
}

bool DropFileTest::LocalScreenShows(std::string_view text) {
    std::string all;
    for (int row = 1; row <= ScreenRows; ++row) all += ScreenRowText(row);
    return Collapsed(all).find(Collapsed(text)) != std::string::npos;
}

std::string CrLf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

ReplacementCounter::ReplacementCounter(const std::string& directory, const std::string& name)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(name) {
    if (fd_ >= 0) inotify_add_watch(fd_, directory.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
}

ReplacementCounter::~ReplacementCounter() {
    if (fd_ >= 0) close(fd_);
}

int ReplacementCounter::Count() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            // A rename onto the name, or the file written in place.
            if (event->len > 0 && name_ == event->name) ++count_;
            p += sizeof(inotify_event) + event->len;
        }
    }
    return count_;
}
