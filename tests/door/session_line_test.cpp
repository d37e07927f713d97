// The door-level routines: CommOpen from the session record, its failure
// messages, the session's port number, the carrier and the speed codes of
// the session's line, and the standard I/O line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <string>

#include "console/screen.h"
#include "console/window.h"
#include "gatewright/session.h"
#include "door/comm_open.h"
#include "session/session_line.h"
#include "harness/com_port.h"
#include "harness/line_pump.h"
#include "platform/lifecycle.h"
#include "platform/wait.h"
#include "serial/channel.h"
#include "serial/com.h"
#include "serial/line.h"
#include "serial/port_table.h"

namespace {

class CommOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(pty.SlavePath().empty());
        ComResetDriver();
        ResetDoorSession();
        ResetWindows();
        int16_t status = 0;
        WinDefine(1, 0, 1, 1, 23, 80, status);
        ASSERT_EQ(status, 0);
        DoorSession.CommPort = 1;
        DoorSession.BaudRate = 38400;
        DoorSession.DataBits = 8;
        CallerLine = CallerLineChoice{pty.SlavePath(), false};
    }
    void TearDown() override {
        ComResetDriver();
        CallerLine = CallerLineChoice{};
        ResetWindows();
    }

    // CommOpen must end the program with status 1 after its message, shown
    // in the given colour on the first row of the main window, and the
    // detail (the device or drop file and the reason) on the second.
    void ExpectFailure(const std::string& irq, const std::string& address, const std::string& message,
                       uint8_t attribute, const std::string& detail) {
        int status = -1;
        try {
            CommOpen(irq, address);
            ADD_FAILURE() << "CommOpen returned; expected: " << message;
        } catch (const ProgramEnd& end) {
            status = end.Status;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(ScreenRowText(1), message + std::string(80 - message.size(), ' '));
        EXPECT_EQ(ScreenAttr(1, 1), attribute) << message;
        EXPECT_EQ(ScreenRowText(2), detail + std::string(80 - detail.size(), ' '));
        EXPECT_EQ(ScreenRowText(3), std::string(80, ' '));
    }

    PtyPair pty;
};

TEST_F(CommOpenTest, DataBitsChooseTheLineSettings) {
    struct Case {
        float dataBits;
        int parity, stop, data;
    };
    for (Case c : {Case{7, 2, 1, 7}, Case{8, 0, 1, 8}}) {
        DoorSession.DataBits = c.dataBits;
        CommOpen("", "");
        Channel* channel = ChannelOfPort(1);
        ASSERT_NE(channel, nullptr);
        EXPECT_TRUE(channel->Open);
        EXPECT_EQ(channel->Parity, c.parity);
        EXPECT_EQ(channel->StopBits, c.stop);
        EXPECT_EQ(channel->DataBits, c.data);
        EXPECT_EQ(channel->SpeedCode, -384);
        EXPECT_EQ(CarrierPresent(), 1);
    }
}

TEST_F(CommOpenTest, APseudoTerminalOpensAtAnySpeed) {
    for (int32_t baud : {28800, 33600, 115200, 57600, 76800, 2400}) {
        DoorSession.BaudRate = baud;
        CommOpen("", "");
        Channel* channel = ChannelOfPort(1);
        ASSERT_NE(channel, nullptr);
        EXPECT_TRUE(channel->Open) << baud;
    }
    EXPECT_EQ(ChannelOfPort(1)->SpeedCode, 2400);
}

TEST_F(CommOpenTest, OverridesChangeThePortTableOnlyWhenBothAreGiven) {
    struct Case {
        const char* irq;
        const char* address;
        unsigned expectedAddress;
        int expectedIrq;
    };
    const Case cases[] = {
        {"IRQ=5", "ADDR=&H2E8", 0x2E8, 5},
        {"IRQ=7", "", 0x3F8, 4},
        {"", "ADDR=&H2E8", 0x3F8, 4},
        {"IRQ=0", "ADDR=&H2E8", 0x3F8, 4},
        {"IRQ=10", "ADDR=&h3e8", 0x3E8, 10},
    };
    for (const Case& c : cases) {
        ComResetDriver();
        CommOpen(c.irq, c.address);
        unsigned address = 0;
        int irq = 0;
        ComPortEntry(1, address, irq);
        EXPECT_EQ(address, c.expectedAddress) << c.irq << " " << c.address;
        EXPECT_EQ(irq, c.expectedIrq) << c.irq << " " << c.address;
    }
}

TEST_F(CommOpenTest, ABadOverrideEndsTheProgram) {
    ExpectFailure("IRQ=16", "ADDR=&H2F8", "Not able to set new IRQ and Address", 0x07,
                  "IRQ=16 ADDR=&H2F8: error -14, the IRQ is above 15");
    EXPECT_EQ(ChannelOfPort(1), nullptr);
}

TEST_F(CommOpenTest, AFailedOpenShowsItsCodeInLightRed) {
    DoorSession.DataBits = 9;
    DoorSession.DropFilePath = "/bbs/DOOR.SYS";
    ExpectFailure("", "", "Error -4 opening comm port", 0x0C,
                  "Drop file ( /bbs/DOOR.SYS ): data bits 9, the line takes 7 or 8");
}

TEST_F(CommOpenTest, AMissingDeviceIsNoUart) {
    CallerLine.PortPath = "/nonexistent/modem";
    ExpectFailure("", "", "Error -9 opening comm port", 0x0C, "/nonexistent/modem: No such file or directory");
}

TEST_F(CommOpenTest, APortOutsideTheTableIsRefused) {
    DoorSession.CommPort = 0;
    DoorSession.DropFilePath = "PCBOARD.SYS";
    ExpectFailure("", "", "Error -1 opening comm port", 0x0C, "Drop file ( PCBOARD.SYS ): port 0, not 1 to 16");
}

// The session line over a port the driver opened itself: the carrier, what
// is still queued when it is lost, and local mode.
using SerialLine = CommOpenTest;

TEST_F(SerialLine, CarrierIsLostWhenTheCallerHangsUp) {
    Open8N1();
    EXPECT_EQ(CarrierPresent(), 1);
    int bits[8];
    int16_t status = 99;
    ComModemBits(1, bits, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(bits[0], 1);

    pty.HangUp();
    unsigned result = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            result |= WaitForEvents(NowMs() + 50);
            ComModemBits(1, bits, status);
        },
        [&] { return bits[0] == 0; }));
    EXPECT_TRUE(result & WaitCallerInput);
    EXPECT_EQ(bits[4], 1);  // DCD changed since the last look
    ComModemBits(1, bits, status);
    EXPECT_EQ(bits[4], 0);
    EXPECT_EQ(CarrierPresent(), 0);

    // A hung-up line is no longer polled: the wait sleeps to its deadline.
    int64_t start = NowMs();
    EXPECT_EQ(WaitForEvents(start + 300), WaitTimedOut);
    EXPECT_GE(NowMs() - start, 250);

    // What cannot be sent any more does not hold the door up.
    ComWrite(1, "goodbye", status);
    EXPECT_EQ(status, 0);
    WaitTransmitEmpty();
    EXPECT_EQ(Queued(), 0);
}

TEST_F(SerialLine, LocalModeNeedsNoLine) {
    DoorSession.BaudRate = 1;
    EXPECT_EQ(CarrierPresent(), 1);
    WaitTransmitEmpty();
    CommOpen("", "");
    int16_t status = 0;
    ComRxCount(1, status);
    EXPECT_EQ(status, -7);
}

TEST(SpeedTable, DivisorsAndCodes) {
    const std::pair<int, int> divisors[] = {{2400, 48}, {110, 1047}, {50, 2304}, {134, 859}, {2000, 57},
                                            {14400, 8}, {19200, 6},  {-384, 3},  {-576, 2},  {-1152, 1},
                                            {3000, 0},  {-768, 0},   {0, 0},     {38400, 0}};
    for (auto [code, divisor] : divisors) EXPECT_EQ(SpeedDivisor(code), divisor) << code;

    const std::pair<int32_t, int> codes[] = {{38400, -384}, {57600, -576}, {76800, -768}, {115200, -1152},
                                             {2400, 2400},  {19200, 19200}, {28800, 28800}, {33600, -31936}};
    for (auto [baud, code] : codes) EXPECT_EQ(SpeedCodeOf(baud), code) << baud;
}

TEST(SessionPortOf, StandardIoStandsForPortOneOutsideTheTable) {
    struct Case {
        float commPort;
        bool stdio;
        int expected;
    };
    const Case cases[] = {{2.4f, false, 2}, {2.6f, false, 3}, {0, false, 0}, {0, true, 1},
                          {17, true, 1},    {3, true, 3},     {16, true, 16}};
    for (const Case& c : cases) {
        ResetDoorSession();
        DoorSession.CommPort = c.commPort;
        CallerLine = CallerLineChoice{"", c.stdio};
        EXPECT_EQ(SessionPort(), c.expected) << c.commPort << " " << c.stdio;
    }
    CallerLine = CallerLineChoice{};
}

TEST(CallerLineKind, OnlyRealLinesKeepTheSpeedTable) {
    PtyPair pty;
    const std::pair<CallerLineChoice, bool> cases[] = {
        {{"", true}, true},
        {{pty.SlavePath(), false}, true},
        {{"/dev/null", false}, false},
        {{"/nonexistent", false}, false},
        {{"", false}, false},
    };
    for (const auto& [choice, ignores] : cases) {
        CallerLine = choice;
        EXPECT_EQ(CallerLineIgnoresSpeed(), ignores) << choice.PortPath << " " << choice.Stdio;
    }
    CallerLine = CallerLineChoice{};
}

// The caller on standard input and output: the child plays the door with a
// pseudo-terminal as its standard I/O, echoing one line back.
TEST(StdioLine, CallerOnStandardInputAndOutput) {
    PtyPair pty;
    ASSERT_FALSE(pty.SlavePath().empty());
    // The BBS's line hangs up the caller's side when the carrier goes (no
    // CLOCAL): the door leaves it so.
    termios found{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &found), 0);
    found.c_cflag &= ~CLOCAL;
    ASSERT_EQ(tcsetattr(pty.Slave(), TCSANOW, &found), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(pty.Slave(), 0);
        dup2(pty.Slave(), 1);
        int flagsBefore = fcntl(0, F_GETFL);
        ComResetDriver();
        ResetDoorSession();
        CallerLine = CallerLineChoice{"", true};
        DoorSession.CommPort = 0;  // a network caller's drop file
        DoorSession.BaudRate = 38400;
        DoorSession.DataBits = 8;
        CommOpen("", "");
        termios open{};
        if (tcgetattr(0, &open) != 0 || (open.c_cflag & CLOCAL) != 0) _exit(4);
        int16_t status = 0;
        ComWrite(SessionPort(), "ready\r\n", status);
        WaitTransmitEmpty();
        std::string line;
        int64_t end = NowMs() + 10000;
        while (line.find('\r') == std::string::npos && NowMs() < end) {
            WaitForEvents(end);
            line += ComRead(SessionPort(), 255, status);
        }
        ComWrite(SessionPort(), "got " + line + "\n", status);
        WaitTransmitEmpty();
        ComClose(SessionPort(), status);
        bool flagsBack = fcntl(0, F_GETFL) == flagsBefore;
        _exit(status == 0 && flagsBack && DoorSession.CommPort == 0 ? 0 : 3);
    }
    std::string got;
    ASSERT_TRUE(PumpUntil([&] { got += pty.ReadSome(); }, [&] { return got.find("ready\r\n") != std::string::npos; }));
    ASSERT_EQ(pty.WriteSome("ping\r"), 5u);
    ASSERT_TRUE(PumpUntil([&] { got += pty.ReadSome(); }, [&] { return got.find('\n', 7) != std::string::npos; }));
    EXPECT_EQ(got, "ready\r\ngot ping\r\n");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
