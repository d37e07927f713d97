#include "input_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "console/screen.h"
#include "console/sysop.h"
#include "console/window.h"
#include "door/clock.h"
#include "door/doorclose.h"
#include "door/dooropen.h"
#include "door/session.h"
#include "door/session_line.h"
#include "harness/door_process.h"
#include "harness/door_state.h"
#include "serial/com.h"
#include "serial/line.h"
#include "term/output.h"

namespace {

constexpr std::string_view EndMarker = "\x1e<end of input test output>\x1e";

}  // namespace

int Occurrences(const std::string& text, std::string_view part) {
    int count = 0;
    for (std::string::size_type at = text.find(part); at != std::string::npos;
         at = text.find(part, at + 1))
        ++count;
    return count;
}

void InputTest::SetUp() {
    StartDoorLibrary();

    dir_ = MakeTempDir();
    DoorSession.DropFileType = "DOORSYS";
    DoorSession.DropFilePath = dir_ + "/DOOR.SYS";
    DoorSession.CallerName = "JOHN CALLER";
    DoorSession.FirstName = "JOHN";
    DoorSession.SysopName = "MORGAN VALE";
    DoorSession.Foreground = 7;
    DoorSession.Background = 0;
    DoorSession.InputColour = 11;
    DoorSession.IdleTimeout = 300;
    DoorSession.PageBell = 0;
    DoorSession.CallerAlarm = 0;
    DoorSession.BaudRate = 1;
    DoorSession.ProgramName = "LFALL";
    DoorSession.ProgramVersion = "1.1";
    DoorSession.DoorStartTime = "10:00";
    StartClock(10, 0, 0);
}

void InputTest::TearDown() {
    ResetDoorLibrary();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    master_ = slave_ = -1;
}

void InputTest::StartClock(int hour, int minute, int second, int minutesLeft) {
    startMs_ = EpochMsOf(2026, 12, 20, hour, minute, second);
    SetFakeClock(startMs_);
    MarkSessionStart();
    DoorSession.LogoffMinute = static_cast<float>(SessionMinute() + minutesLeft);
    DoorSession.LastWarning = 0;
}

int64_t InputTest::ElapsedMs() const { return NowMs() - startMs_; }

void InputTest::OpenCallerLine() {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    CallerLine.PortPath = ttyname(slave_);
    DoorSession.CommPort = 1;
    DoorSession.BaudRate = 2400;
    DoorSession.DataBits = 8;
    DoorSession.Graphics = 1;
    CommOpen("", "");
}

void InputTest::CallerTypes(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The pseudo-terminal hands the bytes over a moment later; wait until the
    // door's side of the line can read them, so a pass never misses them.
    pollfd ready{slave_, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 10000), 1);
}

std::string InputTest::CallerReceived() {
    SendRemote(EndMarker);
    std::string got = pending_;
    pending_.clear();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string::size_type at;
    while ((at = got.find(EndMarker)) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, 200) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_NE(at, std::string::npos) << "the end marker never arrived";
    if (at == std::string::npos) return got;
    pending_ = got.substr(at + EndMarker.size());
    return got.substr(0, at);
}

std::string InputTest::CallerReceivedUntil(std::string_view text) {
    std::string got = pending_;
    pending_.clear();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, 200) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    if (got.find(text) == std::string::npos) return "";
    return got;
}

void InputTest::HangUp() {
    close(master_);
    master_ = -1;
}
