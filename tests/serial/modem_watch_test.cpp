// The modem-line watch: carrier drops seen at once, without the door
// waking, on a pseudo-terminal given modem lines by a fake modem (the
// LFALL_MODEM_LINES state file).
#include <gtest/gtest.h>

#include "gatewright/testkit/door_process.h"
#include "harness/fake_modem.h"
#include "serial/modem_watch.h"

namespace {

struct DropCase {
    bool before, after;
    int transitions;  // -1: the driver keeps no counts
    uint32_t drops;
};

TEST(ModemWatch, FallingEdgesBetweenTwoLooks) {
    const DropCase cases[] = {
        {true, true, 0, 0},   {true, false, 1, 1},  {false, true, 1, 0}, {true, true, 2, 1},
        {false, false, 2, 1}, {true, false, 3, 2},  {false, true, 3, 1}, {true, false, -1, 1},
        {true, true, -1, 0},  {false, true, -1, 0}, {true, false, 0, 1},
    };
    for (const DropCase& c : cases) {
        EXPECT_EQ(CarrierDropsBetween(c.before, c.after, c.transitions), c.drops)
            << c.before << " -> " << c.after << " over " << c.transitions;
    }
}

TEST(ModemWatch, APseudoTerminalHasNoModemLinesToWatch) {
    DoorProcessOptions options;
    options.Program = DRIVER_modem_watch;
    DoorProcess driver(options);
    EXPECT_TRUE(driver.WaitSysopText("no modem lines"));
    EXPECT_EQ(driver.WaitExit(), 0);
}

class ModemWatchOnFakeLine : public ::testing::Test {
protected:
    ModemWatchOnFakeLine() : modem_(MakeTempDir()) {}
    DoorProcessOptions Options() {
        DoorProcessOptions options;
        options.Program = DRIVER_modem_watch;
        options.Env = modem_.Environment();
        return options;
    }
    FakeModem modem_;
};

TEST_F(ModemWatchOnFakeLine, ADropWakesTheWatcherAndIsCounted) {
    DoorProcess driver(Options());
    ASSERT_TRUE(driver.WaitSysopText("watching"));
    ASSERT_TRUE(modem_.WaitWatched());
    modem_.SetCarrier(false);
    EXPECT_TRUE(driver.WaitSysopText("drops=1 wakes=1"));
    ASSERT_TRUE(modem_.WaitWatched());
    modem_.SetCarrier(true);
    EXPECT_TRUE(driver.WaitSysopText("drops=1 wakes=2"));
    driver.SendSysop("q\n");
    EXPECT_TRUE(driver.WaitSysopText("stopped"));
    EXPECT_EQ(driver.WaitExit(), 0);
}

TEST_F(ModemWatchOnFakeLine, ADropAndRiseBetweenTwoLooksStillCountsTheDrop) {
    DoorProcess driver(Options());
    ASSERT_TRUE(driver.WaitSysopText("watching"));
    ASSERT_TRUE(modem_.WaitWatched());
    modem_.Blip();
    EXPECT_TRUE(driver.WaitSysopText("drops=1 wakes=1"));
    driver.SendSysop("q\n");
    EXPECT_TRUE(driver.WaitSysopText("stopped"));
    EXPECT_EQ(driver.WaitExit(), 0);
}

TEST_F(ModemWatchOnFakeLine, StopEndsTheThreadBlockedInTheDriver) {
    // Nothing changes on the line: the thread sits in TIOCMIWAIT until it
    // is told to stop.
    DoorProcess driver(Options());
    ASSERT_TRUE(driver.WaitSysopText("watching"));
    ASSERT_TRUE(modem_.WaitWatched());
    driver.SendSysop("q\n");
    EXPECT_TRUE(driver.WaitSysopText("stopped"));
    EXPECT_EQ(driver.WaitExit(), 0);
}

}  // namespace
