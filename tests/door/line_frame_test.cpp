// The frame the session's data bits put on the caller's line, as handed to
// the kernel for the line's device.
//
// A Linux pseudo-terminal keeps no frame of its own (the pty driver forces
// CS8 and clears PARENB whatever is set), so reading the slave's settings
// back cannot show 7E1. This test program therefore sees every tcsetattr
// call on its way to the C library and keeps the last settings given for
// the pseudo-terminal the driver opened by its path.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include "console/window.h"
#include "gatewright/session.h"
#include "gatewright/testkit/pseudo_terminal.h"
#include "serial/com.h"
#include "door/comm_open.h"
#include "session/session_line.h"
#include "serial/line.h"

namespace {

dev_t watchedDevice = 0;
bool frameSeen = false;
termios lastFrame{};

}  // namespace

extern "C" int tcsetattr(int fd, int actions, const termios* settings) noexcept {
    using Real = int (*)(int, int, const termios*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcsetattr"));
    struct stat info {};
    if (watchedDevice != 0 && settings != nullptr && fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) &&
        info.st_rdev == watchedDevice) {
        lastFrame = *settings;
        frameSeen = true;
    }
    return real(fd, actions, settings);
}

namespace {

class LineFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(pty.SlavePath().empty());
        struct stat info {};
        ASSERT_EQ(fstat(pty.Slave(), &info), 0);
        watchedDevice = info.st_rdev;
        ComResetDriver();
        ResetDoorSession();
        ResetWindows();
        int16_t status = 0;
        WinDefine(1, 0, 1, 1, 23, 80, status);
        DoorSession.CommPort = 1;
        DoorSession.BaudRate = 38400;
        CallerLine = CallerLineChoice{pty.SlavePath(), false};
    }
    void TearDown() override {
        ComResetDriver();
        CallerLine = CallerLineChoice{};
        ResetWindows();
        watchedDevice = 0;
    }

    PseudoTerminal pty{PtyOptions{.KeepSlave = true}};
};

TEST_F(LineFrameTest, SevenDataBitsAreSevenEvenOneAndEightAreEightNoneOne) {
    struct Case {
        float dataBits;
        tcflag_t frame;
    };
    constexpr tcflag_t Frame = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    // 7 after 8 shows the frame is set afresh at every open.
    for (Case c : {Case{7, CS7 | PARENB}, Case{8, CS8}, Case{7, CS7 | PARENB}}) {
        frameSeen = false;
        DoorSession.DataBits = c.dataBits;
        CommOpen("", "");
        ASSERT_TRUE(frameSeen) << "no settings were given to the line's device";
        EXPECT_EQ(lastFrame.c_cflag & Frame, c.frame) << c.dataBits;
        EXPECT_EQ(cfgetospeed(&lastFrame), B38400) << c.dataBits;
        // A parity error is not checked and the eighth bit of what arrives
        // is kept.
        EXPECT_EQ(lastFrame.c_iflag & (INPCK | ISTRIP), 0u) << c.dataBits;
    }
}

}  // namespace
