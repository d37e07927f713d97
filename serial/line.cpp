// What the session's port number stands for on Linux.
#include "serial/line.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

CallerLineChoice CallerLine;

namespace {

int (*SessionPortRoutine)() = nullptr;

// Pseudo-terminal slaves: the Unix98 majors 136-143 and the old BSD
// slaves (major 3).
bool IsPseudoTerminal(const struct stat& info) {
    if (!S_ISCHR(info.st_mode)) return false;
    unsigned kind = major(info.st_rdev);
    return (kind >= 136 && kind <= 143) || kind == 3;
}

}  // namespace

void SetSessionPortRoutine(int (*sessionPort)()) { SessionPortRoutine = sessionPort; }

int SessionPortOfLine() { return SessionPortRoutine != nullptr ? SessionPortRoutine() : 0; }

Failure CheckInheritedHandle(int fd, HandleKind kind) {
    const std::string name = "handle " + std::to_string(fd);
    // What the handle is instead, and the system's reason after it.
    auto isNot = [&name](const char* what, int error) {
        Failure failure = SystemFailure("check", name, error);
        failure.Why = std::string(what) + ": " + failure.Reason();
        return failure;
    };
    struct stat info {};
    if (fd < 0 || fcntl(fd, F_GETFD) < 0 || fstat(fd, &info) != 0) return isNot("is not open", fd < 0 ? EBADF : errno);
    if (kind == HandleKind::Terminal) {
        if (!isatty(fd)) return isNot("is not a terminal", errno);
        return {};
    }
    if (!S_ISSOCK(info.st_mode)) return isNot("is not a socket", ENOTSOCK);
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0) return isNot("is not a usable socket", errno);
    if (type != SOCK_STREAM) return OwnFailure("check", name, "is not a stream socket");
    sockaddr_storage peer {};
    socklen_t peerLength = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
        return isNot("is not a connected socket", errno);
    return {};
}

bool CallerLineIsNamed() { return CallerLine.Stdio || !CallerLine.Connect.empty(); }

bool CallerLineIgnoresSpeed() {
    if (CallerLineIsNamed()) return true;
    if (CallerLine.Handle >= 0) {
        struct stat info {};
        if (fstat(CallerLine.Handle, &info) != 0) return false;
        return S_ISSOCK(info.st_mode) || IsPseudoTerminal(info);
    }
    if (CallerLine.PortPath.empty()) return false;
    struct stat info {};
    if (stat(CallerLine.PortPath.c_str(), &info) != 0) return false;
    return S_ISSOCK(info.st_mode) || IsPseudoTerminal(info);
}
