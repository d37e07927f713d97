// Watching a node: a whole STDIO session of lfall, with lfall-watch on a
// second pseudo-terminal showing its screen and sending the sysop's keys.
#include "gatewright/testkit/door_process.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "console/screen.h"
#include "watch/watch_protocol.h"

namespace {

constexpr int Wait = 10000;
constexpr const char* Greeting = "Hello, JOHN DOE. This is Morgan Vale. ";

struct Session {
    std::string Path;     // the door's directory
    std::string RunDir;   // where it publishes (made by the door)
    std::string Socket() const { return RunDir + "/node1.sock"; }
};

Session MakeSession() {
    Session s{MakeTempDir(), ""};
    s.RunDir = s.Path + "/run";
    const char* doorSys[] = {"COM0:", "0", "8", "1", "N", "0", "0", "0", "0", "JOHN DOE", "Lantern Town",
                             "555 555-0100", "555 555-0101", "SECRET", "100", "5", "01/01/24", "3600", "60",
                             "GR", "23", "N", "", "0", "12/31/99", "1", "Z", "0", "0", "0", "0"};
    std::string text;
    for (const char* line : doorSys) text += std::string(line) + "\r\n";
    WriteFile(s.Path + "/DOOR.SYS", text);
    std::string config = s.Path + "/DOOR.SYS\r\nTest Board\r\nMorgan\r\nVale\r\n\r\nreserved\r\nreserved\r\n";
    for (int k = 1; k <= 5; ++k) {
        const std::string file = s.Path + "/topic" + std::to_string(k) + ".txt";
        WriteFile(file, "* puzzles\r\nLIGHT AND SHADE\r\nEND\r\n");
        config += file + "\r\nTopic Name " + std::to_string(k) + "\r\n";
    }
    WriteFile(s.Path + "/lfall.cfg", config);
    return s;
}

DoorProcessOptions DoorOptions(const Session& s) {
    DoorProcessOptions options;
    options.Args = {s.Path + "/lfall.cfg", "WATCH=" + s.RunDir};
    options.WorkDir = s.Path;
    options.CallerOnPort = false;
    options.StdioCaller = true;
    return options;
}

// lfall-watch on a pseudo-terminal of its own: its "sysop" screen is what
// the watcher shows, its keys are typed there.
DoorProcessOptions WatcherOptions(const Session& s, std::vector<std::string> args = {"1"}) {
    DoorProcessOptions options;
    options.Program = LFALL_WATCH_BINARY;
    options.Args = {"-d", s.RunDir};
    options.Args.insert(options.Args.end(), args.begin(), args.end());
    options.CallerOnPort = false;
    options.Env = {"SHELL=/bin/sh", "PS1=watch-shell> "};
    return options;
}

bool SocketExists(const std::string& path) {
    struct stat found {};
    return ::lstat(path.c_str(), &found) == 0;
}

// Pumps both processes until `done` holds.
bool WaitBoth(DoorProcess& door, DoorProcess& watcher, const std::function<bool()>& done, int timeoutMs = Wait) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        door.Pump(10);
        watcher.Pump(10);
    }
    return true;
}

// The door started and published; the caller at the title screen.
void StartDoor(DoorProcess& door, const Session& s) {
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << door.CallerScreen().Text();
    ASSERT_TRUE(SocketExists(s.Socket()));
}

// The caller past the title screen, at the main menu.
void AtTheMenu(DoorProcess& door, const Session& s) {
    StartDoor(door, s);
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Command: V,P,C,Q:", Wait)) << door.CallerScreen().Text();
}

void Attach(DoorProcess& door, DoorProcess& watcher, std::string_view text) {
    ASSERT_TRUE(WaitBoth(door, watcher, [&] { return watcher.SysopScreen().Contains(text); }))
        << watcher.SysopScreen().Text();
}

size_t Count(const std::string& haystack, std::string_view needle) {
    size_t count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
    return count;
}

TEST(WatchProcess, WatcherSeesTheScreenChatsAndDetaches) {
    Session s = MakeSession();
    DoorProcess door(DoorOptions(s));
    StartDoor(door, s);
    DoorProcess watcher(WatcherOptions(s));
    Attach(door, watcher, "Hit ENTER to Continue");

    // The title screen, cell for cell as the caller has it, in its colours;
    // below it the door's status line.
    VtScreen& seen = watcher.SysopScreen();
    for (int row = 1; row <= 22; ++row) EXPECT_EQ(seen.Row(row), door.CallerScreen().Row(row)) << "row " << row;
    const int titleRow = [&] {
        for (int row = 1; row <= 22; ++row)
            if (seen.Row(row).find("A LETTERFALL") != std::string::npos) return row;
        return 0;
    }();
    ASSERT_NE(titleRow, 0) << seen.Text();
    const int titleColumn = static_cast<int>(seen.Row(titleRow).find("A LETTERFALL")) + 1;
    EXPECT_EQ(seen.Foreground(titleRow, titleColumn), door.CallerScreen().Foreground(titleRow, titleColumn));
    EXPECT_NE(seen.Row(24).find("JOHN DOE"), std::string::npos) << seen.Row(24);
    EXPECT_EQ(seen.Background(24, 2), 7);

    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Command: V,P,C,Q:", Wait));
    Attach(door, watcher, "Command: V,P,C,Q:");

    // F10 from the watcher: the chat the caller sees, with the greeting.
    watcher.SendSysop(SysopKeys::F10);
    ASSERT_TRUE(door.WaitCallerText("Sysop started chat at", Wait)) << door.CallerScreen().Text();
    ASSERT_TRUE(door.WaitCallerText(Greeting, Wait)) << door.CallerScreen().Text();
    // In the chat q is text, not a detach.
    watcher.SendSysop("quiet please");
    ASSERT_TRUE(door.WaitCallerText(std::string(Greeting) + "quiet please", Wait)) << door.CallerScreen().Text();
    Attach(door, watcher, "quiet please");
    EXPECT_TRUE(watcher.Running());
    // ESC ends the chat: the menu comes back on the caller's screen.
    door.ClearCallerBytes();
    watcher.SendSysop(SysopKeys::Esc);
    ASSERT_TRUE(door.WaitCallerBytes("Command: V,P,C,Q:", Wait)) << door.CallerScreen().Text();

    // q detaches; the session goes on where it was.
    Attach(door, watcher, "Command: V,P,C,Q:");
    watcher.SendSysop("q");
    EXPECT_EQ(watcher.WaitExit(Wait), 0);
    EXPECT_TRUE(door.Running());
    door.ClearCallerBytes();
    door.SendCaller("V\r");
    EXPECT_TRUE(door.WaitCallerText("Hit ENTER", Wait)) << door.CallerScreen().Text();
    EXPECT_TRUE(door.Running());
}

TEST(WatchProcess, ListsTheSessions) {
    Session s = MakeSession();
    DoorProcess door(DoorOptions(s));
    StartDoor(door, s);
    DoorProcess listing(WatcherOptions(s, {}));
    EXPECT_EQ(listing.WaitExit(Wait), 0);
    listing.Pump(50);
    const VtScreen& shown = listing.SysopScreen();
    EXPECT_EQ(shown.Row(1).substr(0, 45), "NODE  CALLER                   TOPIC         ") << shown.Text();
    EXPECT_EQ(shown.Row(2).substr(0, 64),
              "   1  JOHN DOE                 Topic Name 1         60          ")
        << shown.Text();
    EXPECT_TRUE(door.Running());
}

TEST(WatchProcess, OneWatcherHoldsTheKeysTheOthersView) {
    Session s = MakeSession();
    DoorProcess door(DoorOptions(s));
    AtTheMenu(door, s);
    DoorProcess first(WatcherOptions(s));
    Attach(door, first, "Command: V,P,C,Q:");
    DoorProcess second(WatcherOptions(s));
    Attach(door, second, "Command: V,P,C,Q:");

    first.SendSysop(SysopKeys::F10);
    ASSERT_TRUE(door.WaitCallerText(Greeting, Wait));
    // Both see the chat; the viewer's ESC does not end it.
    Attach(door, second, Greeting);
    second.SendSysop(SysopKeys::Esc);
    second.Pump(300);
    door.Pump(300);
    first.SendSysop("zz");
    ASSERT_TRUE(door.WaitCallerText(std::string(Greeting) + "zz", Wait)) << door.CallerScreen().Text();
    // The holder's ESC ends it, after the holder's text: the menu under the
    // chat comes back on the caller's screen.
    const std::size_t chatEnd = door.CallerBytes().size();
    first.SendSysop(SysopKeys::Esc);
    ASSERT_TRUE(WaitBoth(door, first, [&] { return door.CallerBytes().find(" Command: V,P,C,Q:", chatEnd) != std::string::npos; }))
        << door.CallerScreen().Text();
    door.Pump(200);
    EXPECT_FALSE(door.CallerScreen().Contains(Greeting)) << door.CallerScreen().Text();

    // The holder leaves: the viewer holds the keys now.
    Attach(door, first, "Command: V,P,C,Q:");
    first.SendSysop("q");
    EXPECT_EQ(first.WaitExit(Wait), 0);
    door.ClearCallerBytes();
    door.Pump(200);
    second.SendSysop(SysopKeys::F10);
    EXPECT_TRUE(door.WaitCallerText("Sysop started chat at", Wait)) << door.CallerScreen().Text();
}

TEST(WatchProcess, ShellRunsInTheWatchersTerminal) {
    Session s = MakeSession();
    DoorProcess door(DoorOptions(s));
    AtTheMenu(door, s);
    DoorProcess watcher(WatcherOptions(s));
    Attach(door, watcher, "Command: V,P,C,Q:");

    watcher.SendSysop(SysopKeys::F5);
    ASSERT_TRUE(door.WaitCallerText("Sysop has exited to DOS, please wait...", Wait)) << door.CallerScreen().Text();
    ASSERT_TRUE(WaitBoth(door, watcher, [&] { return watcher.SysopBytes().find("watch-shell> ") != std::string::npos; }))
        << watcher.SysopScreen().Text();
    watcher.SendSysop("echo in-shell-$((6*7)); exit\r");
    ASSERT_TRUE(WaitBoth(door, watcher, [&] { return watcher.SysopBytes().find("in-shell-42") != std::string::npos; }));
    EXPECT_TRUE(door.WaitCallerText("Thank you for waiting!", Wait)) << door.CallerScreen().Text();
    // The watcher shows the session again and still holds the keys.
    Attach(door, watcher, "Thank you for waiting!");
    watcher.SendSysop(SysopKeys::F10);
    EXPECT_TRUE(door.WaitCallerText(Greeting, Wait)) << door.CallerScreen().Text();
}

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// What the test's child learns from the session's socket: 0 the session
// answered, 2 the socket could not be reached, 3 the session closed the
// connection without a word. `uid` >= 0: the child runs as that user.
int ConnectAs(const std::string& path, int uid) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (uid >= 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(9);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = AddressOf(path);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
        std::string hello;
        AppendFrame(hello, WatchFrame::Hello, std::string(1, static_cast<char>(HelloList)));
        if (::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) < 0) ::_exit(3);
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 5000) != 1) ::_exit(4);
        char byte = 0;
        ::_exit(::recv(fd, &byte, 1, 0) == 1 && byte == static_cast<char>(WatchFrame::Info) ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WatchProcess, AnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    Session s = MakeSession();
    DoorProcess door(DoorOptions(s));
    StartDoor(door, s);
    EXPECT_EQ(ConnectAs(s.Socket(), -1), 0);  // the door's own user
    // The directory keeps everyone else out.
    EXPECT_EQ(ConnectAs(s.Socket(), 65534), 2);
    // Opened up by mistake, the door itself still turns the stranger away.
    ASSERT_EQ(::chmod(s.Path.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(s.RunDir.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(s.Socket().c_str(), 0666), 0);
    EXPECT_EQ(ConnectAs(s.Socket(), 65534), 3);
    EXPECT_EQ(ConnectAs(s.Socket(), -1), 0);
    EXPECT_TRUE(door.Running());
}

struct Usage {
    long Ticks = 0;     // user + system CPU ticks
    long Switches = 0;  // voluntary context switches: each wake-up from a sleep
};

Usage UsageOf(pid_t pid) {
    Usage usage;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number == 14 || number == 15) usage.Ticks += std::stol(field);
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) usage.Switches = std::stol(line.substr(24));
    return usage;
}

// What the idle door uses in a second, in a second that holds no minute
// boundary (the status line's clock wakes the door then).
Usage IdleSecond(pid_t pid) {
    for (;;) {
        const std::time_t now = std::time(nullptr);
        if (now % 60 >= 1 && now % 60 <= 57) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const Usage before = UsageOf(pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Usage after = UsageOf(pid);
    return Usage{after.Ticks - before.Ticks, after.Switches - before.Switches};
}

TEST(WatchProcess, WatchersThatGoAwayLeaveTheSessionAsItWas) {
    Session s = MakeSession();
    DoorProcess door(DoorOptions(s));
    StartDoor(door, s);
    door.Pump(300);
    const Usage idle = IdleSecond(door.Pid());

    // One watcher's terminal closes, another is killed.
    DoorProcess closing(WatcherOptions(s));
    Attach(door, closing, "Hit ENTER to Continue");
    closing.HangUpSysop();
    EXPECT_NE(closing.WaitExit(Wait), -1);
    DoorProcess killed(WatcherOptions(s));
    Attach(door, killed, "Hit ENTER to Continue");
    killed.Signal(SIGKILL);
    EXPECT_EQ(killed.WaitExit(Wait), 128 + SIGKILL);
    door.Pump(300);

    const Usage after = IdleSecond(door.Pid());
    EXPECT_EQ(after.Ticks, idle.Ticks);
    EXPECT_EQ(after.Switches, idle.Switches);
    EXPECT_TRUE(door.Running());
    door.SendCaller("\r");
    EXPECT_TRUE(door.WaitCallerText("Command: V,P,C,Q:", Wait));
}

TEST(WatchProcess, SocketAndDirectoryArePrivateAndGoAtTheEnd) {
    Session s = MakeSession();
    // A socket left by a killed session on the node is replaced.
    ASSERT_EQ(::mkdir(s.RunDir.c_str(), 0700), 0);
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = AddressOf(s.Socket());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    DoorProcess door(DoorOptions(s));
    StartDoor(door, s);
    struct stat dir {}, socket {};
    ASSERT_EQ(::lstat(s.RunDir.c_str(), &dir), 0);
    ASSERT_EQ(::lstat(s.Socket().c_str(), &socket), 0);
    EXPECT_EQ(dir.st_mode & 07777, 0700u);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(socket.st_mode & 07777, 0600u);
    EXPECT_EQ(ConnectAs(s.Socket(), -1), 0);

    // A second session on the same node leaves the first one's socket be.
    DoorProcess same(DoorOptions(s));
    ASSERT_TRUE(same.WaitCallerText("Hit ENTER to Continue", Wait));
    EXPECT_EQ(ConnectAs(s.Socket(), -1), 0);
    same.Signal(SIGTERM);
    EXPECT_EQ(same.WaitExit(Wait), 0);
    EXPECT_TRUE(SocketExists(s.Socket()));

    door.Signal(SIGTERM);
    EXPECT_EQ(door.WaitExit(Wait), 0);
    EXPECT_FALSE(SocketExists(s.Socket()));
}

// A session that cannot be published plays on unwatched with status 0, and
// the log (LFALL_LOG_FILE here) gets one line telling the sysop why.
TEST(WatchProcess, AnUnpublishedSessionPlaysOnAndTheLogSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(const Session&)> make;  // spoils the run directory
        std::string reason;                        // after the run directory's path
        std::string run = "/run";                  // WATCH= after the door's directory
    };
    const Case cases[] = {
        {"open to other users",
         [](const Session& s) {
             ASSERT_EQ(::mkdir(s.RunDir.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(s.RunDir.c_str(), 0755), 0);
         },
         ": open to other users (it must be mode 0700)"},
        {"a plain file", [](const Session& s) { WriteFile(s.RunDir, "not a directory\n"); }, ": not a directory"},
        {"parent missing", [](const Session&) {}, ": No such file or directory", "/gone/run"},
        // A sound directory whose socket's path does not fit an address.
        {"socket path too long", [](const Session& s) { ASSERT_EQ(::mkdir(s.RunDir.c_str(), 0700), 0); },
         "/node1.sock: path too long for a socket", "/" + std::string(100, 'r')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s = MakeSession();
        s.RunDir = s.Path + c.run;
        c.make(s);
        DoorProcessOptions options = DoorOptions(s);
        options.Env = {"LFALL_LOG_FILE=" + s.Path + "/log"};
        DoorProcess door(options);
        ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait)) << door.CallerScreen().Text();
        door.SendCaller("\r");
        ASSERT_TRUE(door.WaitCallerText("Command: V,P,C,Q:", Wait)) << door.CallerScreen().Text();
        door.SendCaller("Q\r");
        ASSERT_TRUE(door.WaitCallerText("Hit ENTER to continue", Wait)) << door.CallerScreen().Text();
        door.SendCaller("\r");
        EXPECT_EQ(door.WaitExit(Wait), 0) << door.SysopScreen().Text();
        EXPECT_FALSE(SocketExists(s.Socket()));
        EXPECT_EQ(LogFileLines(s.Path + "/log"),
                  std::vector<std::string>{"lfall[" + std::to_string(door.Pid()) + "]: node 1, drop file " + s.Path +
                                           "/DOOR.SYS: Session not published for lfall-watch: " + s.RunDir +
                                           c.reason});
    }
}

// Two sessions given one node: the watcher finds the first, so the log
// tells of the second; the first logs nothing.
TEST(WatchProcess, ASecondSessionOnTheNodeIsLogged) {
    Session s = MakeSession();
    DoorProcessOptions options = DoorOptions(s);
    options.Env = {"LFALL_LOG_FILE=" + s.Path + "/first.log"};
    DoorProcess first(options);
    StartDoor(first, s);
    options.Env = {"LFALL_LOG_FILE=" + s.Path + "/second.log"};
    DoorProcess second(options);
    ASSERT_TRUE(second.WaitCallerText("Hit ENTER to Continue", Wait)) << second.CallerScreen().Text();
    second.HangUpCaller();
    EXPECT_EQ(second.WaitExit(Wait), 0) << second.SysopScreen().Text();
    first.HangUpCaller();
    EXPECT_EQ(first.WaitExit(Wait), 0) << first.SysopScreen().Text();
    EXPECT_EQ(LogFileLines(s.Path + "/second.log"),
              std::vector<std::string>{"lfall[" + std::to_string(second.Pid()) + "]: node 1, drop file " + s.Path +
                                       "/DOOR.SYS: Session not published for lfall-watch: " + s.Socket() +
                                       ": another session is running on this node"});
    EXPECT_TRUE(LogFileLines(s.Path + "/first.log").empty());
}

TEST(WatchProcess, TheSocketGoesOnAFatalSignal) {
    Session s = MakeSession();
    DoorProcess door(DoorOptions(s));
    StartDoor(door, s);
    door.Signal(SIGINT);
    EXPECT_EQ(door.WaitExit(Wait), 128 + SIGINT);
    EXPECT_FALSE(SocketExists(s.Socket()));
}

}  // namespace

namespace {

// A connection to the session's socket that has said nothing yet.
int ConnectSilently(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = AddressOf(path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void SendHello(int fd, uint8_t what) {
    std::string hello;
    AppendFrame(hello, WatchFrame::Hello, std::string(1, static_cast<char>(what)));
    ASSERT_EQ(::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
}

// Whether the session closed the connection within `timeoutMs` (what it
// sent before is read, and fed to `frames` when given).
bool ClosedWithin(int fd, int timeoutMs, FrameReader* frames = nullptr) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        pollfd entry{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) != 1) return false;
        char buffer[8192];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return true;
        if (frames) frames->Feed(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

// Connections that never say Hello keep nobody out: the listing and a
// watcher still get the session while they are open, and the session closes
// each of them after its time to speak.
TEST(WatchProcess, SilentConnectionsAreClosedAndKeepNobodyOut) {
    Session s = MakeSession();
    DoorProcess door(DoorOptions(s));
    StartDoor(door, s);
    std::vector<int> silent;
    for (int i = 0; i < 12; ++i) {
        const int fd = ConnectSilently(s.Socket());
        ASSERT_GE(fd, 0) << "connection " << i;
        silent.push_back(fd);
    }
    door.Pump(200);

    DoorProcess listing(WatcherOptions(s, {}));
    EXPECT_EQ(listing.WaitExit(Wait), 0);
    listing.Pump(50);
    EXPECT_TRUE(listing.SysopScreen().Contains("   1  JOHN DOE")) << listing.SysopScreen().Text();
    DoorProcess watcher(WatcherOptions(s));
    Attach(door, watcher, "Hit ENTER to Continue");

    const auto start = std::chrono::steady_clock::now();
    for (int fd : silent) EXPECT_TRUE(ClosedWithin(fd, WatchHelloLimitMs + 3000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(WatchHelloLimitMs + 3000));
    for (int fd : silent) ::close(fd);
    watcher.SendSysop("q");
    EXPECT_EQ(watcher.WaitExit(Wait), 0);
    EXPECT_TRUE(door.Running());
}

// A raw watcher that said Hello for a view and had its first answer.
int AttachRaw(const std::string& socket) {
    const int fd = ConnectSilently(socket);
    if (fd < 0) return -1;
    SendHello(fd, HelloView);
    pollfd answer{fd, POLLIN, 0};
    if (::poll(&answer, 1, Wait) != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the session told the watcher on `fd` that it gave its place
// away, and closed the connection, within `timeoutMs`.
bool GaveWayAndClosed(int fd, int timeoutMs) {
    FrameReader reader;
    if (!ClosedWithin(fd, timeoutMs, &reader)) return false;
    uint8_t kind = 0;
    std::string payload;
    bool gaveWay = false;
    while (reader.Next(kind, payload)) gaveWay = gaveWay || kind == WatchFrame::GaveWay;
    return gaveWay;
}

// The text of the screen a watcher was sent, frame by frame.
std::string ScreenText(FrameReader& frames) {
    uint8_t cells[ScreenBytes] = {};
    int row = 1, column = 1;
    uint8_t kind = 0;
    std::string payload;
    while (frames.Next(kind, payload))
        if (kind == WatchFrame::Screen) ApplyScreenUpdate(payload, cells, row, column);
    std::string text;
    for (size_t cell = 0; cell < ScreenBytes / 2; ++cell) {
        if (cell % 80 == 0) text += '\n';
        text += cells[2 * cell] ? static_cast<char>(cells[2 * cell]) : ' ';
    }
    return text;
}

// A watcher sees the session to its last screen: after a hang-up the
// door shows "Carrier Dropped..." and the goodbye, then ends without
// waiting again, and what it showed last still reaches the watcher.
TEST(WatchProcess, AWatcherSeesTheLastScreen) {
    Session s = MakeSession();
    DoorProcess door(DoorOptions(s));
    AtTheMenu(door, s);
    const int viewer = AttachRaw(s.Socket());
    ASSERT_GE(viewer, 0);
    door.HangUpCaller();
    FrameReader frames;
    EXPECT_TRUE(ClosedWithin(viewer, Wait, &frames));
    ::close(viewer);
    EXPECT_EQ(door.WaitExit(Wait), 0);
    const std::string seen = ScreenText(frames);
    EXPECT_NE(seen.find("Carrier Dropped..."), std::string::npos) << seen;
    EXPECT_NE(seen.find("Please wait . . ."), std::string::npos) << seen;
}

// "Busy" is not "none", and the sysop can always attach: with every
// watcher's place taken, a new watcher gets the place of the viewer that
// attached longest ago (which is told so and closed, lfall-watch with
// status 1), never the key holder's. A session that does not answer
// (stopped here) is listed as busy, with status 1. Only a node without a
// session is "none".
TEST(WatchProcess, TheSysopCanAlwaysAttachAndBusyIsToldFromNone) {
    Session s = MakeSession();
    DoorProcess door(DoorOptions(s));
    StartDoor(door, s);
    std::vector<int> viewers;  // the first holds the keys
    for (int i = 0; i < 8; ++i) {
        viewers.push_back(AttachRaw(s.Socket()));
        ASSERT_GE(viewers.back(), 0) << "viewer " << i;
    }
    door.Pump(200);
    DoorProcess ninth(WatcherOptions(s));
    Attach(door, ninth, "Hit ENTER to Continue");
    EXPECT_TRUE(GaveWayAndClosed(viewers[1], Wait));
    // Each newer watcher takes the place of the next oldest viewer; after
    // the raw viewers it is lfall-watch's turn.
    std::vector<int> newer;
    for (int i = 2; i < 8; ++i) {
        newer.push_back(AttachRaw(s.Socket()));
        ASSERT_GE(newer.back(), 0);
        EXPECT_TRUE(GaveWayAndClosed(viewers[i], Wait)) << "viewer " << i;
    }
    EXPECT_TRUE(ninth.Running());
    newer.push_back(AttachRaw(s.Socket()));
    ASSERT_GE(newer.back(), 0);
    EXPECT_EQ(ninth.WaitExit(Wait), 1);
    ninth.Pump(50);
    EXPECT_TRUE(ninth.SysopScreen().Contains("node 1: a newer watcher took this place")) << ninth.SysopScreen().Text();
    EXPECT_FALSE(ninth.SysopScreen().Contains("has ended")) << ninth.SysopScreen().Text();
    // The key holder kept its place throughout.
    EXPECT_FALSE(ClosedWithin(viewers[0], 300));
    ::close(viewers[0]);
    for (int fd : newer) ::close(fd);
    for (int i = 1; i < 8; ++i) ::close(viewers[i]);

    door.Signal(SIGSTOP);
    DoorProcess listing(WatcherOptions(s, {}));
    EXPECT_EQ(listing.WaitExit(Wait), 1);
    listing.Pump(50);
    EXPECT_TRUE(listing.SysopScreen().Contains("node 1: a session is running but busy")) << listing.SysopScreen().Text();
    EXPECT_FALSE(listing.SysopScreen().Contains("No sessions are running"));
    door.Signal(SIGCONT);

    DoorProcess none(WatcherOptions(s, {"2"}));
    EXPECT_EQ(none.WaitExit(Wait), 1);
    none.Pump(50);
    EXPECT_TRUE(none.SysopScreen().Contains("no session is running on this node")) << none.SysopScreen().Text();
    EXPECT_TRUE(door.Running());
}

namespace {

// The session's drop file with bare LF line ends: the write-back puts CR
// LF in, so a file with CR LF in it has been written back.
void DropFileWithBareLf(const Session& s, int minutes) {
    std::string text = ReadFile(s.Path + "/DOOR.SYS");
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r')) text.erase(at, 1);
    const std::string sixty = "\n3600\n60\n";
    text.replace(text.find(sixty), sixty.size(),
                 "\n" + std::to_string(minutes * 60) + "\n" + std::to_string(minutes) + "\n");
    WriteFile(s.Path + "/DOOR.SYS", text);
}

struct ShellEnding {
    const char* Name;
    bool StopWatcher;  // lfall-watch stopped (^Z) while its shell runs
    bool TimeUp;       // the caller's time runs out instead of the caller hanging up
};

}  // namespace

// A watcher's shell holds the caller's line, but not past the caller: a
// hang-up (also with lfall-watch stopped) and the caller's time running
// out end the wait at once, and the drop file goes back.
TEST(WatchProcess, TheCallerLeavingEndsTheWaitForAWatchersShell) {
    for (const ShellEnding& ending : {ShellEnding{"hang-up", false, false},
                                      ShellEnding{"hang-up, watcher stopped", true, false},
                                      ShellEnding{"time up", false, true}}) {
        SCOPED_TRACE(ending.Name);
        Session s = MakeSession();
        DropFileWithBareLf(s, ending.TimeUp ? 3 : 60);
        DoorProcessOptions options = DoorOptions(s);
        // Three minutes pass in nine seconds.
        if (ending.TimeUp) options.Faketime = "@2026-12-20 10:00:00 x20";
        DoorProcess door(options);
        AtTheMenu(door, s);
        DoorProcess watcher(WatcherOptions(s));
        Attach(door, watcher, "Command: V,P,C,Q:");
        watcher.SendSysop(SysopKeys::F5);
        ASSERT_TRUE(WaitBoth(door, watcher,
                             [&] { return watcher.SysopBytes().find("watch-shell> ") != std::string::npos; }))
            << watcher.SysopScreen().Text();
        if (ending.StopWatcher) watcher.Signal(SIGSTOP);
        const auto start = std::chrono::steady_clock::now();
        if (!ending.TimeUp) door.HangUpCaller();
        EXPECT_EQ(door.WaitExit(ending.TimeUp ? 20000 : 5000), 0) << door.SysopScreen().Text();
        if (ending.TimeUp) {
            EXPECT_TRUE(door.CallerScreen().Contains("Sorry, but your time is up!")) << door.CallerScreen().Text();
        } else {
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        }
        EXPECT_NE(ReadFile(s.Path + "/DOOR.SYS").find("\r\n"), std::string::npos) << "written back";
        if (ending.StopWatcher) watcher.Signal(SIGCONT);
        watcher.Signal(SIGKILL);
    }
}

// The caller's bell rings on the watcher's terminal, once a bell with the
// page bell (F4) off or on: F8 sends the caller back with a bell.
TEST(WatchProcess, TheBellRingsOnTheWatchersTerminal) {
    for (bool pageBell : {false, true}) {
        SCOPED_TRACE(pageBell ? "page bell on" : "page bell off");
        Session s = MakeSession();
        DoorProcess door(DoorOptions(s));
        AtTheMenu(door, s);
        DoorProcess watcher(WatcherOptions(s));
        Attach(door, watcher, "Command: V,P,C,Q:");
        if (pageBell) {
            watcher.SendSysop(SysopKeys::F4);
            door.Pump(300);
            watcher.Pump(300);
        }
        const size_t before = Count(watcher.SysopBytes(), "\a");
        watcher.SendSysop(SysopKeys::F8);
        ASSERT_TRUE(door.WaitCallerText("Sysop requested you return", Wait)) << door.CallerScreen().Text();
        EXPECT_EQ(Count(door.CallerBytes(), "\a"), 1u) << "the caller's bell";
        EXPECT_TRUE(WaitBoth(door, watcher, [&] { return Count(watcher.SysopBytes(), "\a") > before; }));
        EXPECT_EQ(door.WaitExit(Wait), 0);
        watcher.Pump(300);
        EXPECT_EQ(Count(watcher.SysopBytes(), "\a"), before + 1);
    }
}

// The shell F5 runs on the door's own console keeps nobody waiting: an
// attached watcher is kept current (it sees the caller told to wait) and a
// listing is answered while the shell runs.
TEST(WatchProcess, WatchersAreServedWhileTheSysopsOwnShellRuns) {
    Session s = MakeSession();
    // A local session: the caller is at the door's own terminal.
    DoorProcessOptions options = DoorOptions(s);
    options.StdioCaller = false;
    options.Env = {"SHELL=/bin/sh", "PS1=sysop-shell> "};
    DoorProcess door(options);
    ASSERT_TRUE(door.WaitSysopText("Hit ENTER to Continue", Wait)) << door.SysopScreen().Text();
    door.SendSysop("\r");
    ASSERT_TRUE(door.WaitSysopText("Command: V,P,C,Q:", Wait)) << door.SysopScreen().Text();
    DoorProcess watcher(WatcherOptions(s));
    Attach(door, watcher, "Command: V,P,C,Q:");
    door.SendSysop(SysopKeys::F5);
    ASSERT_TRUE(door.WaitSysopText("sysop-shell> ", Wait)) << door.SysopScreen().Text();
    EXPECT_TRUE(WaitBoth(door, watcher, [&] {
        return watcher.SysopScreen().Contains("Sysop has exited to DOS, please wait...");
    })) << watcher.SysopScreen().Text();
    DoorProcess listing(WatcherOptions(s, {}));
    EXPECT_TRUE(WaitBoth(door, listing, [&] { return !listing.Running(); }));
    EXPECT_EQ(listing.WaitExit(Wait), 0);
    listing.Pump(50);
    EXPECT_TRUE(listing.SysopScreen().Contains("   1  JOHN DOE")) << listing.SysopScreen().Text();
    door.SendSysop("exit\r");
    EXPECT_TRUE(WaitBoth(door, watcher, [&] { return watcher.SysopScreen().Contains("Thank you for waiting!"); }))
        << watcher.SysopScreen().Text();
    EXPECT_TRUE(door.Running());
}
