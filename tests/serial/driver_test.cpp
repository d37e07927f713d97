// The driver's operations through a pseudo-terminal: the test is the caller
// on the master side, the driver opens the slave as the session's port.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "harness/com_port.h"
#include "harness/line_pump.h"
#include "harness/session_port.h"
#include "harness/wait_passes.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "serial/com.h"
#include "serial/device.h"
#include "serial/line.h"
#include "serial/port_table.h"

namespace {

class SerialLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(pty.SlavePath().empty());
        ComResetDriver();
        UseSystemClock();
        StandInSessionPort(1);
        CallerLine = CallerLineChoice{pty.SlavePath(), false};
    }
    void TearDown() override {
        ComResetDriver();
        CallerLine = CallerLineChoice{};
        StandInSessionPort(0);
    }

    int RxCount() {
        int16_t status = 0;
        return ComRxCount(1, status);
    }
    // Waits in the driver's own wait until `count` bytes are in the ring.
    bool WaitForRx(int count) {
        return PumpUntil([] { WaitForEvents(NowMs() + 50); }, [&] { return RxCount() >= count; });
    }
    // Collects what the driver sends until `length` bytes have come.
    std::string ReceiveAtMaster(size_t length) {
        std::string got;
        PumpUntil(
            [&] {
                WaitForEvents(NowMs() + 20);
                got += pty.ReadSome();
            },
            [&] { return got.size() >= length; });
        return got;
    }
    // Feeds bytes in from the caller's side, the driver's wait taking them.
    void SendFromMaster(const std::string& bytes) {
        size_t done = 0;
        PumpUntil(
            [&] {
                done += pty.WriteSome(std::string_view(bytes).substr(done));
                WaitForEvents(NowMs() + 20);
            },
            [&] { return done == bytes.size(); });
        ASSERT_EQ(done, bytes.size());
    }

    PtyPair pty;
};

TEST_F(SerialLine, BytesTravelBothWays) {
    Open8N1();
    SendFromMaster("hello\r");
    ASSERT_TRUE(WaitForRx(6));
    int16_t status = 99;
    EXPECT_EQ(ComRead(1, 255, status), "hello\r");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(RxCount(), 0);

    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    ComWrite(1, all, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReceiveAtMaster(all.size()), all);

    int queued = -1, sent = -1;
    ComQueued(1, queued, sent, status);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(sent, 256);
    ComQueued(1, queued, sent, status);
    EXPECT_EQ(sent, 0);
}

TEST_F(SerialLine, WaitReportsCallerInputAndSleepsToItsDeadlineOtherwise) {
    Open8N1();
    int64_t start = NowMs();
    EXPECT_EQ(WaitForEvents(start + 300), WaitTimedOut);
    EXPECT_GE(NowMs() - start, 250);

    ASSERT_EQ(pty.WriteSome("k"), 1u);
    unsigned result = 0;
    ASSERT_TRUE(PumpUntil([&] { result = WaitForEvents(NowMs() + 2000); }, [&] { return result != 0; }));
    EXPECT_EQ(result, WaitCallerInput);
    EXPECT_EQ(RxCount(), 1);

    // Bytes left in the ring do not wake the next wait again.
    start = NowMs();
    EXPECT_EQ(WaitForEvents(start + 300), WaitTimedOut);
    EXPECT_GE(NowMs() - start, 250);

    // Bytes that a kick of an operation took in wake the next wait at once.
    ASSERT_EQ(pty.WriteSome("m"), 1u);
    ASSERT_TRUE(PumpUntil([] {}, [&] { return RxCount() == 2; }));
    start = NowMs();
    EXPECT_EQ(WaitForEvents(start + 8000), WaitCallerInput);
    EXPECT_LT(NowMs() - start, 4000);
    int16_t status = 0;
    EXPECT_EQ(ComRead(1, 255, status), "km");
}

// The input loop's count asks nothing of the device: bytes still in the
// kernel are counted once a wait has read them, and a closed port says so.
TEST_F(SerialLine, CountWithoutALookLeavesTheDeviceToTheWait) {
    int16_t status = 0;
    EXPECT_EQ(ComRxWaiting(1, status), 0);
    EXPECT_EQ(status, -7);
    Open8N1();
    ASSERT_EQ(pty.WriteSome("ab"), 2u);
    // Time for the bytes to reach the slave: the ring still holds what the
    // last service left in it.
    usleep(100 * 1000);
    EXPECT_EQ(ComRxWaiting(1, status), 0);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(PumpUntil([] { WaitForEvents(NowMs() + 50); }, [&] { return ComRxWaiting(1, status) == 2; }));
    EXPECT_EQ(ComRead(1, 1, status), "a");
    EXPECT_EQ(ComRxWaiting(1, status), 1);
}

TEST_F(SerialLine, FakeClockMovesOnInsteadOfSleeping) {
    Open8N1();
    SetFakeClock(1'000'000);
    EXPECT_EQ(WaitForEvents(1'000'000 + 60'000), WaitTimedOut);
    EXPECT_EQ(NowMs(), 1'000'000 + 60'000);
    EXPECT_EQ(WaitForEvents(-1), WaitTimedOut);
    EXPECT_EQ(NowMs(), 1'000'000 + 60'000);
    UseSystemClock();
}

// A keyboard on a pipe whose routine reads what the pipe holds into a
// queue, as the sysop's terminal does.
int KeyboardPipe[2] = {-1, -1};
std::string KeyQueue;
bool ReadKeyboard() {
    char bytes[64];
    for (ssize_t n; (n = read(KeyboardPipe[0], bytes, sizeof bytes)) > 0;) KeyQueue.append(bytes, static_cast<size_t>(n));
    return !KeyQueue.empty();
}

TEST(LocalKeyboardWait, KeysWakeOneWaitAndThenLetItSleep) {
    ASSERT_EQ(pipe2(KeyboardPipe, O_NONBLOCK | O_CLOEXEC), 0);
    UseSystemClock();
    KeyQueue.clear();
    SetLocalKeyboard(KeyboardPipe[0], ReadKeyboard);

    ASSERT_EQ(write(KeyboardPipe[1], "k", 1), 1);
    int64_t start = NowMs();
    EXPECT_EQ(WaitForEvents(start + 8000), WaitLocalKey);
    EXPECT_LT(NowMs() - start, 4000);

    // A pause that leaves the key queued sleeps to its end instead of being
    // woken again and again by it.
    EXPECT_LE(WaitThrough(300).Passes, 3);
    EXPECT_EQ(KeyQueue, "k");

    // So does a fake clock: it moves on to the deadline.
    SetFakeClock(5'000'000);
    EXPECT_EQ(WaitForEvents(5'000'000 + 1000), WaitTimedOut);
    EXPECT_EQ(NowMs(), 5'000'000 + 1000);
    UseSystemClock();

    // Once the queue has been read, the next key wakes the wait again.
    KeyQueue.clear();
    EXPECT_EQ(WaitForEvents(NowMs()), WaitTimedOut);
    ASSERT_EQ(write(KeyboardPipe[1], "j", 1), 1);
    start = NowMs();
    EXPECT_EQ(WaitForEvents(start + 8000), WaitLocalKey);
    EXPECT_LT(NowMs() - start, 4000);
    EXPECT_EQ(KeyQueue, "j");

    SetLocalKeyboard(-1, nullptr);
    close(KeyboardPipe[0]);
    close(KeyboardPipe[1]);
}

TEST_F(SerialLine, WriteTakesTheWholeTextOrNothing) {
    Open8N1();
    int16_t status = 99;
    ComHold(1, status);
    ASSERT_EQ(status, 0);
    std::string first = Pattern(4000, 1);
    ComWrite(1, first, status);
    EXPECT_EQ(status, 0);
    ComWrite(1, Pattern(5000, 2), status);
    EXPECT_EQ(status, -8);
    EXPECT_EQ(Queued(), 4000);
    ComRelease(1, status);
    EXPECT_EQ(ReceiveAtMaster(4000), first);

    // The ring now starts in its middle: the next texts wrap at its end.
    ComHold(1, status);
    std::string second = Pattern(3192, 3);
    std::string third = Pattern(5000, 4);
    ComWrite(1, second, status);
    EXPECT_EQ(status, 0);
    ComWrite(1, third, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Queued(), RingSize);
    ComWrite(1, "x", status);
    EXPECT_EQ(status, -8);
    ComWrite(1, "", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Queued(), RingSize);
    ComRelease(1, status);
    EXPECT_EQ(ReceiveAtMaster(RingSize), second + third);
}

TEST_F(SerialLine, ReadTakesAtMostItsMaximumAndTheLimit) {
    Open8N1();
    int16_t status = 99;
    SendFromMaster("abc");
    ASSERT_TRUE(WaitForRx(3));
    EXPECT_EQ(ComRead(1, 0, status), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ComRead(1, -5, status), "");
    EXPECT_EQ(RxCount(), 3);
    EXPECT_EQ(ComRead(1, 255, status), "abc");

    std::string many = Pattern(2000, 5);
    SendFromMaster(many);
    ASSERT_TRUE(WaitForRx(2000));
    EXPECT_EQ(ComRead(1, 5000, status), many.substr(0, ReadLimit));
    EXPECT_EQ(RxCount(), 2000 - ReadLimit);
    EXPECT_EQ(ComRead(1, 1, status), many.substr(ReadLimit, 1));
    EXPECT_EQ(ComRead(1, 5000, status), many.substr(ReadLimit + 1));
    EXPECT_EQ(ComRead(1, 5000, status), "");
    EXPECT_EQ(status, 0);
}

TEST_F(SerialLine, BytesBeyondAFullReceiveRingAreDroppedAndCounted) {
    Open8N1();
    std::string flood = Pattern(9000, 6);
    SendFromMaster(flood);
    ASSERT_TRUE(PumpUntil([] { WaitForEvents(NowMs() + 20); },
                          [] { return ComOverflowCount(1) + [] { int16_t s; return ComRxCount(1, s); }() >= 9000; }));
    EXPECT_EQ(RxCount(), RingSize);
    EXPECT_EQ(ComOverflowCount(1), 9000 - RingSize);
    // The oldest bytes are the ones kept.
    std::string kept;
    int16_t status = 0;
    while (RxCount() > 0) kept += ComRead(1, 1024, status);
    EXPECT_EQ(kept, flood.substr(0, RingSize));
}

TEST_F(SerialLine, HeldPortMovesNothingAndLosesNothing) {
    Open8N1();
    int16_t status = 99;
    ComHold(1, status);
    ASSERT_EQ(status, 0);
    std::string typed = Pattern(3000, 7);
    size_t done = 0;
    PumpUntil([&] { done += pty.WriteSome(std::string_view(typed).substr(done)); }, [&] { return done == typed.size(); });
    ASSERT_EQ(done, typed.size());
    ComWrite(1, "sent during hold", status);
    EXPECT_EQ(status, 0);

    int64_t end = NowMs() + 300;
    while (NowMs() < end) WaitForEvents(end);
    EXPECT_EQ(RxCount(), 0);
    EXPECT_EQ(Queued(), 16);
    EXPECT_EQ(pty.ReadSome(), "");

    ComRelease(1, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReceiveAtMaster(16), "sent during hold");
    ASSERT_TRUE(WaitForRx(3000));
    std::string got;
    while (RxCount() > 0) got += ComRead(1, 1024, status);
    EXPECT_EQ(got, typed);
    EXPECT_EQ(ComOverflowCount(1), 0);
}

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

TEST_F(SerialLine, CloseLeavesTheSettingsAsFoundWithHangupOnCloseCleared) {
    termios before{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
    before.c_cflag |= HUPCL;
    before.c_lflag |= ICANON | ECHO;
    cfsetspeed(&before, B9600);
    ASSERT_EQ(tcsetattr(pty.Slave(), TCSANOW, &before), 0);
    ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);

    Open8N1();
    termios during{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &during), 0);
    EXPECT_EQ(during.c_cflag & HUPCL, 0u);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B38400));

    int16_t status = 99;
    ComClose(1, status);
    EXPECT_EQ(status, 0);
    termios after{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
    EXPECT_EQ(after.c_cflag & HUPCL, 0u);
    termios expected = before;
    expected.c_cflag &= ~HUPCL;
    EXPECT_TRUE(SameSettings(after, expected));

    ComClose(1, status);
    EXPECT_EQ(status, -7);
    // A closed port opens again on its channel.
    Open8N1();
}

TEST_F(SerialLine, EveryOperationRefusesAPortOutsideTheTable) {
    using Operation = std::function<void(int, int16_t&)>;
    const std::pair<const char*, Operation> operations[] = {
        {"ComSetPort", [](int p, int16_t& s) { ComSetPort(p, 0x3F8, 4, s); }},
        {"ComOpen", [](int p, int16_t& s) { ComOpen(p, 2400, 0, 1, 8, s); }},
        {"ComClose", [](int p, int16_t& s) { ComClose(p, s); }},
        {"ComWrite", [](int p, int16_t& s) { ComWrite(p, "x", s); }},
        {"ComRead", [](int p, int16_t& s) { ComRead(p, 1, s); }},
        {"ComRxCount", [](int p, int16_t& s) { ComRxCount(p, s); }},
        {"ComQueued", [](int p, int16_t& s) { int q, n; ComQueued(p, q, n, s); }},
        {"ComModemBits", [](int p, int16_t& s) { int b[8]; ComModemBits(p, b, s); }},
        {"ComHold", [](int p, int16_t& s) { ComHold(p, s); }},
        {"ComRelease", [](int p, int16_t& s) { ComRelease(p, s); }},
    };
    for (const auto& [name, operation] : operations) {
        for (int port : {0, 17, -1}) {
            int16_t status = 99;
            operation(port, status);
            EXPECT_EQ(status, -1) << name << " port " << port;
        }
    }
    // Ports that are not open.
    for (const auto& [name, operation] : operations) {
        if (std::string(name) == "ComSetPort" || std::string(name) == "ComOpen") continue;
        int16_t status = 99;
        operation(1, status);
        EXPECT_EQ(status, -7) << name;
    }
}

TEST_F(SerialLine, OpenChecksItsCodesInOrder) {
    struct Case {
        int speed, parity, stop, data;
        int16_t expected;
    };
    const Case cases[] = {
        {3000, 0, 1, 8, -2},  {-768, 0, 1, 8, -2}, {0, 0, 1, 8, -2},     {28800, 0, 1, 8, -2},
        {3000, 5, 3, 4, -2},  {2400, 5, 3, 4, -3}, {2400, -1, 1, 8, -3}, {2400, 4, 3, 4, -4},
        {2400, 0, 0, 0, -4},  {2400, 0, 2, 4, -5}, {2400, 0, 1, 9, -5},
    };
    for (const Case& c : cases) {
        int16_t status = 99;
        ComOpen(1, c.speed, c.parity, c.stop, c.data, status);
        EXPECT_EQ(status, c.expected) << c.speed << " " << c.parity << " " << c.stop << " " << c.data;
    }
    // Nothing was opened by the refused calls: the slave keeps its echo.
    termios settings{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &settings), 0);
    EXPECT_NE(settings.c_lflag & ECHO, 0u);

    // Every code of the speed table opens (2000 and 14400 have no Bnnn).
    for (int speed : {50, 75, 110, 134, 150, 300, 600, 1200, 1800, 2000, 2400, 4800, 9600, 14400, 19200, -384,
                      -576, -1152}) {
        int16_t status = 99;
        ComOpen(1, speed, 0, 1, 8, status);
        EXPECT_EQ(status, 0) << speed;
    }
}

TEST_F(SerialLine, DevicesThatAreNoLineAreNoUart) {
    int16_t status = 99;
    CallerLine.PortPath = "/nonexistent/line";
    ComOpen(1, 2400, 0, 1, 8, status);
    EXPECT_EQ(status, -9);
    ComRxCount(1, status);
    EXPECT_EQ(status, -9);

    CallerLine.PortPath = "/dev/null";  // a character device, but no terminal
    ComOpen(1, 2400, 0, 1, 8, status);
    EXPECT_EQ(status, -9);

    // Neither attempt kept a channel: two other ports still get one each.
    CallerLine.PortPath = pty.SlavePath();
    ComOpen(1, 2400, 0, 1, 8, status);
    EXPECT_EQ(status, 0);
    PtyPair other;
    StandInSessionPort(2);
    CallerLine.PortPath = other.SlavePath();
    ComRxCount(2, status);
    EXPECT_EQ(status, -7);
    ComRxCount(3, status);
    EXPECT_EQ(status, -26);
    // Port 1 keeps its channel and its line.
    ComWrite(1, "still here", status);
    EXPECT_EQ(status, 0);
    std::string got;
    PumpUntil([&] { got += pty.ReadSome(); int q, s; int16_t st; ComQueued(1, q, s, st); }, [&] { return got.size() >= 10; });
    EXPECT_EQ(got, "still here");
}

TEST(PortTable, DefaultsSetPortAndPs2Table) {
    ComResetDriver();
    struct Entry {
        int port;
        unsigned address;
        int irq;
    };
    const Entry defaults[] = {{1, 0x3F8, 4}, {2, 0x2F8, 3}, {3, 0x3E8, 4}, {4, 0x2E8, 3}, {5, 0x3F8, 4},
                              {6, 0x2F8, 4}, {7, 0x3E8, 4}, {8, 0x2E8, 4}, {9, 0x3F8, 4}, {16, 0x3F8, 4}};
    for (const Entry& e : defaults) {
        unsigned address = 0;
        int irq = -1;
        ComPortEntry(e.port, address, irq);
        EXPECT_EQ(address, e.address) << e.port;
        EXPECT_EQ(irq, e.irq) << e.port;
    }

    int16_t status = 99;
    ComSetPort(2, 0x2E8, 16, status);
    EXPECT_EQ(status, -14);
    ComSetPort(2, 0x2E8, -1, status);
    EXPECT_EQ(status, -14);
    unsigned address = 0;
    int irq = 0;
    ComPortEntry(2, address, irq);
    EXPECT_EQ(address, 0x2F8u);
    ComSetPort(2, 0x1234, 15, status);
    EXPECT_EQ(status, 0);
    ComPortEntry(2, address, irq);
    EXPECT_EQ(address, 0x1234u);
    EXPECT_EQ(irq, 15);

    ComPs2Ports();
    const Entry ps2[] = {{1, 0x3F8, 4},  {2, 0x1234, 3}, {3, 0x3220, 3}, {4, 0x3228, 3}, {5, 0x4220, 3},
                         {6, 0x4228, 3}, {7, 0x5220, 3}, {8, 0x5228, 3}, {9, 0x3F8, 3},  {16, 0x3F8, 3}};
    for (const Entry& e : ps2) {
        ComPortEntry(e.port, address, irq);
        EXPECT_EQ(address, e.address) << e.port;
        EXPECT_EQ(irq, e.irq) << e.port;
    }
    ComResetDriver();
}

TEST(LineSettingsOf, CodesBecomeTermiosFlags) {
    termios found{};
    found.c_iflag = ICRNL | IXON | BRKINT;
    found.c_oflag = OPOST | ONLCR;
    found.c_cflag = CS8 | CREAD | HUPCL | CRTSCTS;
    found.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    struct Case {
        int speed, parity, stop, data;
        tcflag_t flags;
        speed_t rate;
    };
    const Case cases[] = {
        {-384, 2, 1, 7, CS7 | PARENB, B38400},
        {2400, 0, 1, 8, CS8, B2400},
        {-576, 1, 2, 8, CS8 | PARENB | PARODD | CSTOPB, B57600},
        {-1152, 3, 1, 8, CS8 | PARENB | PARODD | CMSPAR, B115200},
        {300, 4, 1, 5, CS5 | PARENB | CMSPAR, B300},
        {9600, 0, 2, 6, CS6 | CSTOPB, B9600},
    };
    constexpr tcflag_t Line = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    for (const Case& c : cases) {
        termios settings = LineSettings(found, c.speed, c.parity, c.stop, c.data);
        EXPECT_EQ(settings.c_cflag & Line, c.flags) << c.speed;
        EXPECT_EQ(settings.c_cflag & (HUPCL | CRTSCTS), 0u);
        EXPECT_EQ(settings.c_cflag & (CREAD | CLOCAL), CREAD | CLOCAL);
        EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(settings.c_iflag & (ICRNL | IXON | BRKINT), 0u);
        EXPECT_EQ(settings.c_oflag & OPOST, 0u);
        EXPECT_EQ(cfgetospeed(&settings), c.rate);
        EXPECT_EQ(settings.c_cc[VMIN], 1);
    }
}

// What a handed-over line or a locked port keeps as found: CLOCAL (set or
// not), the speed.
TEST(LineSettingsOf, KeptSettingsStayAsFound) {
    termios found{};
    found.c_cflag = CS8 | CREAD;
    cfsetspeed(&found, B4800);
    EXPECT_EQ(LineSettings(found, 2400, 0, 1, 8).c_cflag & CLOCAL, tcflag_t{CLOCAL});
    EXPECT_EQ(LineSettings(found, 2400, 0, 1, 8, {.Clocal = true}).c_cflag & CLOCAL, 0u);
    found.c_cflag |= CLOCAL;
    EXPECT_EQ(LineSettings(found, 2400, 0, 1, 8, {.Clocal = true}).c_cflag & CLOCAL, tcflag_t{CLOCAL});
    termios kept = LineSettings(found, 2400, 0, 1, 8, {.Speed = true});
    EXPECT_EQ(cfgetospeed(&kept), B4800);
    termios set = LineSettings(found, 2400, 0, 1, 8);
    EXPECT_EQ(cfgetospeed(&set), B2400);
}

}  // namespace
