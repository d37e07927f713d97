#include "caller_line.h"

#include "console/screen.h"
#include "console/window.h"
#include "platform/clock.h"
#include "door/dooropen.h"
#include "gatewright/session.h"
#include "door/comm_open.h"
#include "session/session_line.h"
#include "harness/door_state.h"
#include "serial/com.h"
#include "serial/line.h"
#include "gatewright/output.h"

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
    caller_.reset();
}

void OpenSessionLineOn(const PseudoTerminal& line) {
    CallerLine.PortPath = line.SlavePath();
    DoorSession.CommPort = 1;
    DoorSession.BaudRate = 2400;
    DoorSession.DataBits = 8;
    DoorSession.Graphics = 1;
    CommOpen("", "");
}

void CallerLineTest::OpenCallerLine() {
    // The driver opens the slave by its path; the test keeps no copy open,
    // so that closing the master is a hang-up.
    caller_.emplace();
    ASSERT_TRUE(caller_->IsOpen());
    OpenSessionLineOn(*caller_);
}

std::string CallerLineTest::CallerReceived() {
    SendRemote(EndMarker);
    // The door hands its output to the line when it waits; here it waits
    // for the line to take everything.
    WaitTransmitEmpty();
    std::optional<std::string> received = caller_->ReadToMarker(EndMarker, 20000);
    if (received) return *received;
    std::string soFar = caller_->TakeHeld();
    ADD_FAILURE() << "the caller never received the end marker; got so far: " << soFar;
    return soFar;
}

void CallerLineTest::CallerTypes(std::string_view bytes) {
    ASSERT_EQ(caller_->WriteSome(bytes), bytes.size());
}

void CallerLineTest::HangUp() { caller_->HangUp(); }

void CallerLineTest::LocalCursor(int& row, int& column) {
    int16_t status = 0;
    WinGetCursor(1, row, column, status);
}

std::string CallerLineTest::LocalText(int row, int column, int count) {
    return ScreenRowText(row).substr(static_cast<std::size_t>(column - 1),
                                     static_cast<std::size_t>(count));
}
