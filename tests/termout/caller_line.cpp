#include "caller_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>

#include "console/screen.h"
#include "console/window.h"
#include "door/clock.h"
#include "door/dooropen.h"
#include "door/session.h"
#include "door/session_line.h"
#include "harness/door_state.h"
#include "serial/com.h"
#include "serial/line.h"
#include "term/output.h"

namespace {

constexpr std::string_view EndMarker = "\x1e<end of output>\x1e";

}  // namespace

void CallerLineTest::SetUp() {
    StartDoorLibrary();

    // Noon of a fixed day; sixty minutes left, far from every warning.
    SetFakeClock(EpochMsOf(2026, 3, 10, 12, 0, 0));
    MarkSessionStart();
    DoorSession.LogoffMinute = 12 * 60 + 60;
    DoorSession.Foreground = 7;
    DoorSession.Background = 0;
    DoorSession.BaudRate = 1;
    DoorSession.ProgramName = "LFALL";
    DoorSession.ProgramVersion = "1.1";
}

void CallerLineTest::TearDown() {
    ResetDoorLibrary();
    if (master_ >= 0) close(master_);
    master_ = -1;
}

void CallerLineTest::OpenCallerLine() {
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master_, &slave, name, nullptr, nullptr), 0);
    // The driver opens the slave by its path; the test keeps no copy open,
    // so that closing the master is a hang-up.
    close(slave);
    CallerLine.PortPath = name;
    DoorSession.CommPort = 1;
    DoorSession.BaudRate = 2400;
    DoorSession.DataBits = 8;
    DoorSession.Graphics = 1;
    CommOpen("", "");
}

std::string CallerLineTest::CallerReceived() {
    SendRemote(EndMarker);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
        const auto end = pending_.find(EndMarker);
        if (end != std::string::npos) {
            std::string received = pending_.substr(0, end);
            pending_.erase(0, end + EndMarker.size());
            return received;
        }
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buffer[4096];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ADD_FAILURE() << "the caller never received the end marker; got so far: " << pending_;
    return pending_;
}

void CallerLineTest::CallerTypes(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void CallerLineTest::HangUp() {
    close(master_);
    master_ = -1;
}

void CallerLineTest::LocalCursor(int& row, int& column) {
    int16_t status = 0;
    WinGetCursor(1, row, column, status);
}

std::string CallerLineTest::LocalText(int row, int column, int count) {
    return ScreenRowText(row).substr(static_cast<std::size_t>(column - 1),
                                     static_cast<std::size_t>(count));
}
