// Closing the door: the goodbye the caller sees byte for byte, the drop
// file written back once however the close is entered, the line closed,
// exit status 0.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "door/door_sys.h"
#include "door/doorclose.h"
#include "door/dropfiles.h"
#include "gatewright/session.h"
#include "session/session_line.h"
#include "dropfile_fixture.h"
#include "gatewright/testkit/door_process.h"
#include "platform/clock.h"
#include "serial/com.h"

namespace {

const std::string Goodbye =
    "\x1b[1;32;40mClosing Door "
    "\x1b[1;35;40m. \x1b[1;35;40m. \x1b[1;35;40m. "
    "\x1b[1;31;40mClick!\r\n"
    "\x1b[1;33;40mReturning you to PCBoard "
    "\x1b[1;35;40m. . . "
    "\x1b[1;37;40mPlease wait "
    "\x1b[1;35;40m. . .\r\n";

// A remote DOOR.SYS caller with ANSI graphics on COM1, 60 minutes.
const std::string RemoteDoorSys =
    CrLf({"COM1:", "19200", "8", "2", "N", "N", "N", "N", "N", "KIM NOVAK", "Ames, IA", "", "", "PW", "20",
          "3", "03/09/26", "3600", "60", "GR", "24", "N", "1", "0", "", "9", "Z", "0", "0", "0", "100"});

class DoorCloseTest : public DropFileTest {
protected:
    void OpenRemoteSession() {
        UseCallerTerminal();
        PutDropFile("DOOR.SYS", RemoteDoorSys);
        DoorSession.DropFileType = "DOORSYS";
        ReadDoorSys("", "");
    }
    // The drop file as WriteDoorSys gives it for this caller with
    // `minutes` left.
    static std::string WrittenBack(const std::string& minutes, const std::string& seconds) {
        return CrLf({"COM1:", " 19200 ", " 8 ", " 2 ", "N", "N", "N", "N", "N", "KIM NOVAK",
                     "Ames, IA                ", "             ", "             ", "PW          ", " 20 ",
                     " 3 ", "03/09/26            ", seconds, minutes, "GR", " 24 ", "N",
                     "1" + std::string(49, ' '), " 0 ", "          ", " 9 ", "Z    ", " 0 ", " 0 ", " 0 ",
                     " 100 "});
    }
};

TEST_F(DoorCloseTest, GoodbyeWriteBackAndTheLineClosed) {
    OpenRemoteSession();
    ReplacementCounter writes(dir_, "DOOR.SYS");
    const int64_t start = NowMs();
    EXPECT_EQ(EndStatusOf([] { DoorClose(); }), 0);
    EXPECT_EQ(NowMs() - start, 3000) << "three dots, one second apart";
    EXPECT_EQ(CallerReceivedUntil(Goodbye), Goodbye);
    EXPECT_TRUE(LocalScreenShows("Closing Door . . . Click!"));
    EXPECT_TRUE(LocalScreenShows("Returning you to PCBoard . . . Please wait . . ."));
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(ReadFile(DoorSession.DropFilePath), WrittenBack(" 60 ", " 3600 "));
    int16_t status = 0;
    ComRxCount(SessionPort(), status);
    EXPECT_EQ(status, -7) << "the port is closed";
}

TEST_F(DoorCloseTest, EnteredAgainAfterTheWriteBackWritesNothingMore) {
    OpenRemoteSession();
    ReplacementCounter writes(dir_, "DOOR.SYS");
    EXPECT_EQ(EndStatusOf([] { DoorClose(); }), 0);
    EXPECT_EQ(CallerReceivedUntil(Goodbye), Goodbye);
    DoorSession.PageBell = -1;
    EXPECT_EQ(EndStatusOf([] { DoorClose(); }), 0);
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(ReadFile(DoorSession.DropFilePath), WrittenBack(" 60 ", " 3600 "));
}

TEST_F(DoorCloseTest, CarrierLostDuringTheGoodbye) {
    OpenRemoteSession();
    ReplacementCounter writes(dir_, "DOOR.SYS");
    HangUp();
    EXPECT_EQ(EndStatusOf([] { DoorClose(); }), 0);
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(ReadFile(DoorSession.DropFilePath), WrittenBack(" 60 ", " 3600 "));
    EXPECT_EQ(DoorSession.BaudRate, 1);
    EXPECT_TRUE(LocalScreenShows("Carrier Dropped..."));
    EXPECT_TRUE(LocalScreenShows("Returning you to PCBoard . . . Please wait . . ."));
}

TEST_F(DoorCloseTest, TimeUpDuringTheGoodbye) {
    // Two seconds before the last minute runs out, the last warning given.
    SetFakeClock(EpochMsOf(2026, 3, 10, 12, 0, 58));
    MarkSessionStart();
    OpenRemoteSession();
    DoorSession.LogoffMinute = 12 * 60 + 1;
    DoorSession.LastWarning = 1;
    ReplacementCounter writes(dir_, "DOOR.SYS");
    EXPECT_EQ(EndStatusOf([] { DoorClose(); }), 0);
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(ReadFile(DoorSession.DropFilePath), WrittenBack(" 0 ", " 0 "));

    // The first goodbye stops at the time-up; the close started there runs
    // its whole goodbye to the end.
    const std::string timeUp = "Sorry, but your time is up!";
    std::string received = CallerReceivedUntil(Goodbye);
    std::size_t at = received.find(timeUp);
    ASSERT_NE(at, std::string::npos) << received;
    EXPECT_EQ(received.compare(0, 37, Goodbye, 0, 37), 0) << received;
    std::string afterTimeUp = received.substr(at + timeUp.size());
    EXPECT_EQ(afterTimeUp.substr(afterTimeUp.size() - Goodbye.size()), Goodbye);
}

TEST_F(DoorCloseTest, LocalModeWritesNothing) {
    PutDropFile("DOOR.SYS", RemoteDoorSys);
    DoorSession.DropFileType = "LOCAL";
    DoorSession.BaudRate = 1;
    DoorSession.LogoffMinute = 12 * 60 + 500;
    ReplacementCounter writes(dir_, "DOOR.SYS");
    EXPECT_EQ(EndStatusOf([] { DoorClose(); }), 0);
    EXPECT_EQ(writes.Count(), 0);
    EXPECT_EQ(ReadFile(DoorSession.DropFilePath), RemoteDoorSys);
    EXPECT_TRUE(LocalScreenShows("Closing Door . . . Click!"));
}

}  // namespace
