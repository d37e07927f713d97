#include "fuzz_door.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "door/dooropen.h"
#include "door/library_reset.h"
#include "gatewright/session.h"
#include "door/comm_open.h"
#include "session/session_line.h"
#include "game/game_session.h"
#include "game/letterfall.h"
#include "game/puzzle_round.h"
#include "game/random_draw.h"
#include "platform/clock.h"
#include "platform/lifecycle.h"
#include "platform/platform_reset.h"
#include "platform/wait.h"
#include "serial/com.h"
#include "serial/line.h"

namespace {

std::string scratch;

// Standard error as the process started, taken before libFuzzer closes it.
const int reportFd = ::fcntl(2, F_DUPFD_CLOEXEC, 3);

void RemoveScratch() {
    std::error_code ignored;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Standard input and output on /dev/null, as between inputs.
void QuietStdio() {
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) std::abort();
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::close(null);
}

}  // namespace

void FuzzFinding(const std::string& what) {
    std::string line = "lfall fuzz: " + what + "\n";
    if (reportFd >= 0) WriteAll(reportFd, line);
    std::abort();
}

void FuzzFreshDoor() {
    ResetPlatformState();
    ResetDoorLibrary();
    ResetGameState();
    DefineDoorWindows();

    SetFakeClock(EpochMsOf(2026, 3, 10, 10, 0, 0));
    MarkSessionStart();

    DoorSessionRecord& s = DoorSession;
    // No drop file is written back when a target ends the session.
    s.DropFileType = "LOCAL";
    s.DropFilePath = FuzzDir() + "/DOOR.SYS";
    s.CallerName = "ROSA DELGADO";
    s.FirstName = "ROSA";
    s.LastName = "DELGADO";
    s.SysopName = "MORGAN VALE";
    s.BoardName = "THE LANTERN ROOM";
    s.Foreground = 7;
    s.Background = 0;
    s.InputColour = 11;
    s.IdleTimeout = 300;
    s.BaudRate = 1;
    s.Graphics = 1;
    s.ProgramName = "LFALL";
    s.ProgramVersion = "1.1";
    s.DoorStartTime = "10:00";
    s.MinutesAllowed = 60;
    s.LogoffMinute = static_cast<float>(SessionMinute() + 60);

    GameSession.BlankLine = std::string(78, ' ');
    GameSession.PlayerName = s.CallerName;
    GameSession.Today = "260310";
    GameSession.ScoreFilePath = FuzzDir() + "/LFALL.SCR";
    SeedRandom(1);
}

const std::string& FuzzDir() {
    if (scratch.empty()) {
        struct stat info {};
        std::string base = "/dev/shm";
        if (::stat(base.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || ::access(base.c_str(), W_OK) != 0) {
            const char* tmp = std::getenv("TMPDIR");
            base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
        }
        std::string pattern = base + "/lfall-fuzz.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("lfall fuzz: mkdtemp");
            std::abort();
        }
        scratch = pattern;
        std::atexit(RemoveScratch);
    }
    return scratch;
}

std::string FuzzPutFile(const std::string& name, std::string_view bytes) {
    std::string path = FuzzDir() + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || !WriteAll(fd, bytes)) {
        std::perror("lfall fuzz: writing a file");
        std::abort();
    }
    ::close(fd);
    return path;
}

namespace {

// The caller's end of the line of the current FakeCaller, or -1, and
// whether the caller has hung up.
int callerEnd = -1;
bool callerGone = false;

// Before every sleep of the door's wait: what the door sent so far is read
// and dropped, so a full line never keeps the door waiting; and once the
// door has taken every byte the caller typed (none left on the line nor in
// the driver's receive ring), the caller hangs up, so the wait wakes to a
// carrier loss instead of waiting for keys that never come.
void CallerSideOfTheWait() {
    if (callerEnd < 0) return;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(callerEnd, buffer, sizeof buffer);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        break;
    }
    if (callerGone) return;
    int unread = 0;
    if (::ioctl(0, FIONREAD, &unread) != 0 || unread > 0) return;
    int16_t status = 0;
    int inRing = ComRxCount(SessionPort(), status);
    if (status == 0 && inRing > 0) return;
    ::shutdown(callerEnd, SHUT_WR);
    callerGone = true;
}

}  // namespace

FakeCaller::FakeCaller(std::string_view typed) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        std::perror("lfall fuzz: socketpair");
        std::abort();
    }
    callerFd_ = pair[1];
    // The socket's buffer takes far more than any input the targets allow,
    // so writing it all before the door runs never waits.
    int room = 1 << 20;
    ::setsockopt(callerFd_, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    if (!WriteAll(callerFd_, typed.substr(0, 65536))) std::abort();
    ::fcntl(callerFd_, F_SETFL, ::fcntl(callerFd_, F_GETFL) | O_NONBLOCK);
    ::dup2(pair[0], 0);
    ::dup2(pair[0], 1);
    ::close(pair[0]);
    CallerLine.Stdio = true;
    callerEnd = callerFd_;
    callerGone = false;
    SetBeforeSleepHook(CallerSideOfTheWait);
}

FakeCaller::~FakeCaller() {
    SetBeforeSleepHook(nullptr);
    callerEnd = -1;
    ComResetDriver();
    QuietStdio();
    ::close(callerFd_);
}

void FakeCaller::OpenLine() {
    DoorSession.CommPort = 1;
    DoorSession.BaudRate = 38400;
    DoorSession.DataBits = 8;
    DoorSession.Graphics = 1;
    CommOpen("", "");
}
