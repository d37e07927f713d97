// DOOR32.SYS: the reader for each comm type with a real descriptor of that
// type handed over, the emulations, and handles that are not what the file
// says (one line naming the file, the line and the reason; status 1; the
// file left as it was).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "door/door32_sys.h"
#include "door/door_start.h"
#include "door/dooropen.h"
#include "door/dropfiles.h"
#include "gatewright/session.h"
#include "dropfile_fixture.h"
#include "gatewright/testkit/door_process.h"
#include "gatewright/testkit/pseudo_terminal.h"
#include "serial/channel.h"
#include "serial/com.h"
#include "serial/device_connection.h"
#include "serial/line.h"

namespace {

std::string Door32(int commType, int handle, int emulation = 1, const std::string& speed = "57600") {
    return CrLf({std::to_string(commType), std::to_string(handle), speed, "The Lantern Room", "17",
                 "Rosa Delgado", "Marigold", "50", "44", std::to_string(emulation), "3"});
}

// A connected pair of stream sockets, closed with the object.
struct SocketPair {
    int Fds[2] = {-1, -1};
    SocketPair() { socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Fds); }
    ~SocketPair() {
        for (int fd : Fds)
            if (fd >= 0) close(fd);
    }
};

class Door32Sys : public DropFileTest {};

TEST_F(Door32Sys, TheKindFollowsTheNameOrTheKeyword) {
    EXPECT_EQ(DropKindOfPath("/bbs/node1/door32.sys"), "DOOR32");
    EXPECT_EQ(DropKindOfPath("/bbs/node1/DOOR32.SYS"), "DOOR32");
    EXPECT_EQ(DropKindOfPath("/bbs/node1/DOOR.SYS"), "DOORSYS");
    const DropFileKind* kind = FindDropFileKind("DOOR32");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->Write, nullptr) << "the format has no write-back";
}

TEST_F(Door32Sys, LocalCallerFillsTheSession) {
    PutDropFile("door32.sys", Door32(0, 0, 1, "0"));
    ReadDoor32Sys("", "");
    const DoorSessionRecord& s = DoorSession;
    EXPECT_EQ(s.BaudRate, 1);
    EXPECT_EQ(s.CommPort, 0);
    EXPECT_EQ(s.CallerName, "Rosa Delgado");
    EXPECT_EQ(s.FirstName, "Rosa");
    EXPECT_EQ(s.LastName, "Delgado");
    EXPECT_EQ(s.UserRecord, 17);
    EXPECT_EQ(s.SecurityLevel, 50);
    EXPECT_EQ(s.MinutesAllowed, 44);
    EXPECT_EQ(s.Graphics, 1);
    EXPECT_EQ(s.Node, 3);
    EXPECT_EQ(s.PageBell, 0);
    EXPECT_EQ(s.CallerAlarm, 0);
    EXPECT_EQ(CallerLine.Handle, -1);
}

TEST_F(Door32Sys, SerialHandleIsTheCallersLine) {
    PseudoTerminal line(PtyOptions{.KeepSlave = true});
    ASSERT_TRUE(line.IsOpen());
    PutDropFile("door32.sys", Door32(1, line.Slave()));
    ReadDoor32Sys("", "");
    EXPECT_EQ(DoorSession.BaudRate, 57600);
    EXPECT_EQ(DoorSession.CommPort, 1);
    EXPECT_EQ(CallerLine.Handle, line.Slave());
    Channel* channel = ChannelOfPort(1);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->Open);
    EXPECT_EQ(channel->Line->ReadFd(), line.Slave());
    auto* device = dynamic_cast<DeviceConnection*>(channel->Line.get());
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->OwnsDescriptor()) << "the BBS's descriptor is never closed";
    int16_t status = 0;
    ComWrite(1, "Hello", status);
    EXPECT_EQ(status, 0);
    int queued = 0, sent = 0;
    ComQueued(1, queued, sent, status);  // hands the ring to the line
    EXPECT_TRUE(line.ReadUntil([](const std::string& held) { return held == "Hello"; }, 5000));
    ComClose(1, status);
    EXPECT_GE(fcntl(line.Slave(), F_GETFD), 0) << "still open after the close";
}

TEST_F(Door32Sys, TelnetHandleIsTheCallersSocket) {
    struct Case {
        const char* name;
        bool raw;
        bool telnetKeyword;
        bool telnet, negotiated;
    };
    const Case cases[] = {
        {"default: telnet as the BBS negotiated it", false, false, true, true},
        {"RAW: plain bytes", true, false, false, false},
        {"TELNET: the door offers its options", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SocketPair pair;
        DoorStart.RawSocket = c.raw;
        CallerLine.Telnet = c.telnetKeyword;
        PutDropFile("door32.sys", Door32(2, pair.Fds[0], 2, "0"));
        ReadDoor32Sys("", "");
        EXPECT_EQ(CallerLine.Handle, pair.Fds[0]);
        // No speed in the file: the socket's session runs at 38400.
        EXPECT_EQ(DoorSession.BaudRate, 38400);
        EXPECT_EQ(DoorSession.Graphics, 2);
        EXPECT_EQ(CallerLine.Telnet, c.telnet);
        EXPECT_EQ(CallerLine.TelnetNegotiated, c.negotiated);
        Channel* channel = ChannelOfPort(1);
        ASSERT_NE(channel, nullptr);
        EXPECT_TRUE(channel->Open);
        Connection* line = channel->Line.get();
        EXPECT_STREQ(line->Kind(), c.telnet ? "telnet" : "socket");
        if (c.telnet) line = line->Below();
        ASSERT_NE(line, nullptr);
        EXPECT_STREQ(line->Kind(), "socket");
    }
}

TEST_F(Door32Sys, EmulationsAreShownAsTheDoorCan) {
    const int graphics[] = {0, 1, 2, 1, 1, 0};
    for (int emulation = 0; emulation <= 5; ++emulation) {
        SCOPED_TRACE(emulation);
        PutDropFile("door32.sys", Door32(0, 0, emulation, "0"));
        ReadDoor32Sys("", "");
        EXPECT_EQ(DoorSession.Graphics, graphics[emulation]);
    }
}

TEST_F(Door32Sys, AHandleThatIsNotWhatTheFileSaysEndsWithOneLine) {
    PseudoTerminal tty(PtyOptions{.KeepSlave = true});
    SocketPair pair;
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    struct Case {
        int commType;
        int handle;
        std::string reason;  // after "Drop file ( path ) line N: "
    };
    const Case cases[] = {
        {2, 250, "handle 250 is not open: Bad file descriptor"},
        {2, -1, "handle -1 is not open: Bad file descriptor"},
        {2, tty.Slave(), "handle " + std::to_string(tty.Slave()) + " is not a socket: Socket operation on non-socket"},
        {2, listener,
         "handle " + std::to_string(listener) + " is not a connected socket: Transport endpoint is not connected"},
        {1, pair.Fds[0],
         "handle " + std::to_string(pair.Fds[0]) + " is not a terminal: Inappropriate ioctl for device"},
        {1, 250, "handle 250 is not open: Bad file descriptor"},
        {3, 0, "comm type 3, not 0 (local), 1 (serial) or 2 (telnet)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TearDown();
        SetUp();
        const std::string bytes = Door32(c.commType, c.handle);
        const std::string path = PutDropFile("door32.sys", bytes);
        EXPECT_EQ(EndStatusOf([] { ReadDoor32Sys("", ""); }), 1);
        const int line = c.commType == 3 ? 1 : 2;
        EXPECT_TRUE(LocalScreenShows("Drop file ( " + path + " ) line " + std::to_string(line) + ": " + c.reason));
        EXPECT_EQ(ChannelOfPort(1), nullptr) << "no line opened";
        EXPECT_EQ(ReadFile(path), bytes);
    }
    close(listener);
}

}  // namespace
