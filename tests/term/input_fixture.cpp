#include "input_fixture.h"

#include "caller_line.h"

#include "console/screen.h"
#include "console/sysop.h"
#include "console/window.h"
#include "platform/clock.h"
#include "door/doorclose.h"
#include "door/dooropen.h"
#include "gatewright/session.h"
#include "session/session_line.h"
#include "gatewright/testkit/door_process.h"
#include "harness/door_state.h"
#include "serial/com.h"
#include "serial/line.h"
#include "gatewright/output.h"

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
    caller_.reset();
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
    caller_.emplace(PtyOptions{.KeepSlave = true, .RawSlave = true, .NonBlockingMaster = true});
    ASSERT_TRUE(caller_->IsOpen());
    OpenSessionLineOn(*caller_);
}

void InputTest::CallerTypes(std::string_view bytes) {
    ASSERT_EQ(caller_->WriteSome(bytes), bytes.size());
    // The pseudo-terminal hands the bytes over a moment later; wait until the
    // door's side of the line can read them, so a pass never misses them.
    ASSERT_TRUE(caller_->SlaveReadable(10000));
}

std::string InputTest::CallerReceived() {
    SendRemote(EndMarker);
    // The door hands its output to the line when it waits; here it waits
    // for the line to take everything.
    WaitTransmitEmpty();
    std::optional<std::string> received = caller_->ReadToMarker(EndMarker, 10000);
    EXPECT_TRUE(received) << "the end marker never arrived";
    if (!received) return caller_->TakeHeld();
    return *received;
}

std::string InputTest::CallerReceivedUntil(std::string_view text) {
    bool came = caller_->ReadUntil([&](const std::string& held) { return held.find(text) != std::string::npos; }, 10000);
    std::string got = caller_->TakeHeld();
    return came ? got : "";
}

void InputTest::HangUp() { caller_->HangUp(); }
