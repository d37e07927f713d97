// The driver over a connection the test drives byte by byte (the fake):
// whole writes, short writes and a device that takes nothing, the ring's
// two pieces, every way a line is lost, and telnet as a layer over it.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/com_port.h"
#include "harness/fake_connection.h"
#include "harness/session_port.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "serial/com.h"
#include "serial/device.h"
#include "serial/line.h"

namespace {

class FakeLineDriver : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSerialState();
        UseSystemClock();
        StandInSessionPort(1);
    }
    void TearDown() override {
        ResetSerialState();
        StandInSessionPort(0);
    }

    void Open() {
        GiveSessionConnection(line.TakeConnection());
        Open8N1();
    }
    void Write(const std::string& text) {
        int16_t status = 99;
        ComWrite(1, text, status);
        ASSERT_EQ(status, 0);
    }
    std::string Read() {
        int16_t status = 0;
        return ComRead(1, 1024, status);
    }
    // One wait that comes back at once: the service runs before and after.
    unsigned Pass() { return WaitForEvents(NowMs()); }

    std::unique_ptr<FakeLine> fake = std::make_unique<FakeLine>();
    FakeLine& line = *fake;
};

TEST_F(FakeLineDriver, OutputGoesInWholeWritesAndWaitsWhileTheDeviceIsFull) {
    Open();
    Write("Title");
    Write(" and menu");
    EXPECT_TRUE(line.TakeWritten().empty()) << "a write only queues";
    Pass();
    EXPECT_EQ(line.TakeWritten(), "Title and menu");
    EXPECT_EQ(line.WriteLengths(), std::vector<size_t>{14});

    // A device that takes only part is full: the rest waits in the ring.
    line.SetRoom(4);
    Write("Hello, world");
    Pass();
    EXPECT_EQ(line.TakeWritten(), "Hell");
    EXPECT_EQ(Queued(), 8);
    line.FailNextWrite(EAGAIN);
    line.SetRoom(FakeLine::Unlimited);
    EXPECT_EQ(Queued(), 8) << "a device that takes nothing now loses nothing";
    EXPECT_EQ(line.TakeWritten(), "");
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(line.TakeWritten(), "o, world");

    // Bytes that wrap round the ring's end go in two writes.
    const std::string most(8000, 'x');
    Write(most);
    Pass();
    EXPECT_EQ(line.TakeWritten(), most);
    const size_t writes = line.WriteLengths().size();
    Write(std::string(400, 'y'));
    Pass();
    EXPECT_EQ(line.TakeWritten(), std::string(400, 'y'));
    ASSERT_EQ(line.WriteLengths().size(), writes + 2);
    EXPECT_EQ(line.WriteLengths()[writes] + line.WriteLengths()[writes + 1], 400u);

    int16_t status = 99;
    ComClose(1, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(line.Closed());
}

TEST_F(FakeLineDriver, TypedBytesWakeTheWaitOnce) {
    Open();
    line.Type("go\r");
    EXPECT_EQ(WaitForEvents(NowMs() + 2000), WaitCallerInput);
    EXPECT_EQ(Read(), "go\r");
    const int64_t start = NowMs();
    EXPECT_EQ(WaitForEvents(start + 200), WaitTimedOut);
    EXPECT_GE(NowMs() - start, 150) << "an idle fake line sleeps";
}

TEST_F(FakeLineDriver, EveryLossOfTheLineIsALostCarrier) {
    struct Case {
        const char* name;
        std::function<void(FakeLine&)> fault;
    };
    const Case cases[] = {
        {"the caller hangs up (end of file)", [](FakeLine& l) { l.HangUp(); }},
        {"a read fails", [](FakeLine& l) { l.FailNextRead(EIO); }},
        {"a write fails", [](FakeLine& l) { l.FailNextWrite(EPIPE); }},
        {"the modem watch saw DCD drop", [](FakeLine& l) { l.DropCarrier(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FakeLine line;
        GiveSessionConnection(line.TakeConnection());
        int16_t status = 99;
        ComOpen(1, -384, 0, 1, 8, status);
        ASSERT_EQ(status, 0);
        line.Type("last");
        ASSERT_EQ(WaitForEvents(NowMs() + 2000), WaitCallerInput);
        int bits[8];
        ComModemBits(1, bits, status);
        EXPECT_EQ(bits[0], 1);
        c.fault(line);
        Write("bye");
        // As on a real line, the loss may take a second look (a read that
        // came back short leaves the end of file for the next one).
        unsigned result = 0;
        for (int look = 0; look < 3 && bits[0] == 1; ++look) {
            result |= WaitForEvents(NowMs() + 2000);
            ComModemBits(1, bits, status);
        }
        EXPECT_TRUE(result & WaitCallerInput);
        EXPECT_EQ(bits[0], 0) << "DCD";
        EXPECT_EQ(bits[4], 1) << "DCD changed";
        EXPECT_EQ(Read(), "last") << "what came before the loss is kept";
        ComDropTransmit(1);
        EXPECT_EQ(Queued(), 0);
    }
}

// TELNET over the fake: the layer's offer, commands taken out of the
// caller's bytes, 0xFF doubled on the way out, and the wire a short write
// leaves counted as queued output.
TEST_F(FakeLineDriver, TelnetIsALayerOverAnyConnection) {
    CallerLine.Telnet = true;
    Open();
    Pass();
    const std::string offer = line.TakeWritten();
    EXPECT_EQ(offer, std::string("\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00", 12));

    line.Type(std::string("a\xff\xff", 3) + "\xff\xfb\x1f" + "b");  // WILL NAWS among the data
    EXPECT_EQ(WaitForEvents(NowMs() + 2000), WaitCallerInput);
    EXPECT_EQ(Read(), "a\xff" "b");
    EXPECT_EQ(line.TakeWritten(), "\xff\xfe\x1f") << "DONT NAWS, answered at once";

    line.SetRoom(3);
    Write("\xff" "12345");
    Pass();
    EXPECT_EQ(line.TakeWritten(), "\xff\xff" "1");
    EXPECT_EQ(Queued(), 4) << "the rest of the wire is queued output";
    line.SetRoom(FakeLine::Unlimited);
    Pass();
    EXPECT_EQ(line.TakeWritten(), "2345");
    EXPECT_EQ(Queued(), 0);
}

}  // namespace
