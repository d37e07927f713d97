#include "serial/device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "serial/custom_speed.h"
#include "platform/lifecycle.h"
#include "serial/line.h"
#include "serial/port_table.h"

namespace {

// Why the last DevicePresent or DeviceOpen found no usable device.
std::string OpenProblem;

void NoteProblem(const std::string& what, const std::string& reason) { OpenProblem = what + ": " + reason; }
void NoteErrno(const std::string& what, int error) { NoteProblem(what, std::strerror(error)); }

bool IsStdioPort(int port) { return CallerLine.Stdio && port == SessionPortOfLine(); }
// A DOOR32.SYS handle stands for the session's port (STDIO goes first).
bool IsHandlePort(int port) { return !CallerLine.Stdio && CallerLine.Handle >= 0 && port == SessionPortOfLine(); }
std::string HandleName() { return "handle " + std::to_string(CallerLine.Handle); }

// The Bnnn constant of a speed, or B0 when termios has none for it.
speed_t TermiosSpeed(int bitsPerSecond) {
    switch (bitsPerSecond) {
        case 50: return B50;
        case 75: return B75;
        case 110: return B110;
        case 134: return B134;
        case 150: return B150;
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 1800: return B1800;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return B0;
    }
}

bool IsSocket(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

bool IsPipe(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

void SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Saves the tty's settings and modem lines, clears HUPCL at once, then puts
// the line settings in place; starts the modem watch on a line with modem
// lines.
void TakeTerminal(LineDevice& device, int fd, int speedCode, int parity, int stopBits, int dataBits,
                  KeptSettings kept) {
    termios found{};
    if (tcgetattr(fd, &found) != 0) return;
    device.Saved = found;
    device.Saved.c_cflag &= ~HUPCL;
    device.TermiosSaved = true;
    tcsetattr(fd, TCSANOW, &device.Saved);
    RegisterTerminalRestore(fd, device.Saved);

    int lines = 0;
    device.HasModemLines = ioctl(fd, TIOCMGET, &lines) == 0;
    device.SavedModemLines = lines;

    termios settings = LineSettings(found, speedCode, parity, stopBits, dataBits, kept);
    tcsetattr(fd, TCSANOW, &settings);
    int speed = SpeedOfCode(speedCode);
    if (!kept.Speed && speed != 0 && TermiosSpeed(speed) == B0) SetFreeLineSpeed(fd, speed);

    if (device.HasModemLines) {
        int raise = TIOCM_DTR | TIOCM_RTS;
        ioctl(fd, TIOCMBIS, &raise);
        device.Watch = std::make_unique<ModemWatch>();
        if (!device.Watch->Start(fd)) device.Watch.reset();
    }
}

// What a line of the session keeps as found: CLOCAL on a line the BBS hands
// over, the speed on a port the BBS locked.
KeptSettings KeptFor(int port, bool handedOver) {
    KeptSettings kept;
    kept.Clocal = handedOver;
    kept.Speed = CallerLine.KeepSpeed && port == SessionPortOfLine();
    return kept;
}

int OpenStdio(LineDevice& device, int speedCode, int parity, int stopBits, int dataBits) {
    bool readOk = isatty(0) || IsSocket(0) || IsPipe(0);
    bool writeOk = isatty(1) || IsSocket(1) || IsPipe(1);
    int readFlags = fcntl(0, F_GETFL);
    if (readFlags < 0) NoteErrno("standard input", errno);
    int writeFlags = fcntl(1, F_GETFL);
    if (writeFlags < 0) NoteErrno("standard output", errno);
    if (readFlags < 0 || writeFlags < 0) return -9;
    if (!readOk || !writeOk) {
        NoteProblem(readOk ? "standard output" : "standard input", "not a terminal, socket or pipe");
        return -9;
    }
    device.ReadFd = 0;
    device.WriteFd = 1;
    device.OwnsFd = false;
    device.IsSocket = IsSocket(1);
    device.FlagsSaved = true;
    device.SavedReadFlags = readFlags;
    device.SavedWriteFlags = writeFlags;
    if (isatty(0)) TakeTerminal(device, 0, speedCode, parity, stopBits, dataBits, KeptFor(SessionPortOfLine(), true));
    RegisterFlagsRestore(0, readFlags);
    RegisterFlagsRestore(1, writeFlags);
    SetNonBlocking(0);
    SetNonBlocking(1);
    return 0;
}

// The inherited descriptor: taken as it is (never closed, it belongs to the
// BBS), its file flags put back at close, kept from the sysop's shell.
int OpenHandle(LineDevice& device, int speedCode, int parity, int stopBits, int dataBits) {
    const int fd = CallerLine.Handle;
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0) {
        NoteErrno(HandleName(), errno);
        return -9;
    }
    bool socket = IsSocket(fd);
    if (!socket && !isatty(fd)) {
        NoteErrno(HandleName(), errno);
        return -9;
    }
    device.ReadFd = fd;
    device.WriteFd = fd;
    device.OwnsFd = false;
    device.IsSocket = socket;
    device.FlagsSaved = true;
    device.SavedReadFlags = flags;
    device.SavedWriteFlags = flags;
    RegisterFlagsRestore(fd, flags);
    SetNonBlocking(fd);
    int fdFlags = fcntl(fd, F_GETFD);
    if (fdFlags >= 0) fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC);
    if (!socket) TakeTerminal(device, fd, speedCode, parity, stopBits, dataBits, KeptFor(SessionPortOfLine(), true));
    return 0;
}

}  // namespace

std::string DevicePathOf(int port) {
    if (port == SessionPortOfLine()) {
        if (CallerLine.Stdio) return {};
        if (!CallerLine.PortPath.empty()) return CallerLine.PortPath;
    }
    return "/dev/ttyS" + std::to_string(port - 1);
}

bool DevicePresent(int port) {
    OpenProblem.clear();
    struct stat info {};
    if (IsStdioPort(port)) {
        if (fstat(0, &info) != 0) {
            NoteErrno("standard input", errno);
            return false;
        }
        if (fstat(1, &info) != 0) {
            NoteErrno("standard output", errno);
            return false;
        }
        return true;
    }
    if (IsHandlePort(port)) {
        if (fstat(CallerLine.Handle, &info) == 0) return true;
        NoteErrno(HandleName(), errno);
        return false;
    }
    const std::string path = DevicePathOf(port);
    if (stat(path.c_str(), &info) != 0) {
        NoteErrno(path, errno);
        return false;
    }
    if (S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode)) return true;
    NoteProblem(path, "not a terminal or socket");
    return false;
}

const std::string& DeviceOpenProblem() { return OpenProblem; }

termios LineSettings(const termios& found, int speedCode, int parity, int stopBits, int dataBits,
                     KeptSettings kept) {
    termios settings = found;
    cfmakeraw(&settings);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | HUPCL | CRTSCTS);
    static constexpr tcflag_t Sizes[] = {CS5, CS6, CS7, CS8};
    settings.c_cflag |= Sizes[dataBits - 5] | CREAD | CLOCAL;
    if (kept.Clocal && !(found.c_cflag & CLOCAL)) settings.c_cflag &= ~CLOCAL;
    switch (parity) {
        case 1: settings.c_cflag |= PARENB | PARODD; break;
        case 2: settings.c_cflag |= PARENB; break;
        case 3: settings.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case 4: settings.c_cflag |= PARENB | CMSPAR; break;
        default: break;
    }
    if (stopBits == 2) settings.c_cflag |= CSTOPB;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    speed_t speed = TermiosSpeed(SpeedOfCode(speedCode));
    if (speed != B0 && !kept.Speed) cfsetspeed(&settings, speed);
    return settings;
}

int DeviceOpen(LineDevice& device, int port, int speedCode, int parity, int stopBits, int dataBits) {
    device = LineDevice{};
    OpenProblem.clear();
    if (IsStdioPort(port)) return OpenStdio(device, speedCode, parity, stopBits, dataBits);
    if (IsHandlePort(port)) return OpenHandle(device, speedCode, parity, stopBits, dataBits);

    std::string path = DevicePathOf(port);
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        NoteErrno(path, errno);
        return -9;
    }
    bool socket = IsSocket(fd);
    if (!isatty(fd) && !socket) {
        NoteErrno(path, errno);  // ENOTTY from isatty
        close(fd);
        return -9;
    }
    device.ReadFd = fd;
    device.WriteFd = fd;
    device.OwnsFd = true;
    device.IsSocket = socket;
    if (!socket) TakeTerminal(device, fd, speedCode, parity, stopBits, dataBits, KeptFor(port, false));
    return 0;
}

void DeviceClose(LineDevice& device) {
    if (device.ReadFd < 0) return;
    int fd = device.ReadFd;
    device.Watch.reset();
    if (device.TermiosSaved) {
        tcsetattr(fd, TCSANOW, &device.Saved);
        ForgetTerminalRestore(fd);
    }
    if (device.HasModemLines) {
        int dtrRts = TIOCM_DTR | TIOCM_RTS;
        int on = device.SavedModemLines & dtrRts;
        int off = dtrRts & ~on;
        if (on) ioctl(fd, TIOCMBIS, &on);
        if (off) ioctl(fd, TIOCMBIC, &off);
    }
    if (device.FlagsSaved) {
        fcntl(device.ReadFd, F_SETFL, device.SavedReadFlags);
        fcntl(device.WriteFd, F_SETFL, device.SavedWriteFlags);
        ForgetFlagsRestore(device.ReadFd);
        ForgetFlagsRestore(device.WriteFd);
    }
    if (device.OwnsFd) close(fd);
    device = LineDevice{};
}

int DeviceOutputQueue(const LineDevice& device) {
    int queued = 0;
    if (!device.TermiosSaved || ioctl(device.WriteFd, TIOCOUTQ, &queued) != 0) return 0;
    return queued;
}

int DeviceSpeed(const LineDevice& device, int fallback) {
    termios settings{};
    if (!device.TermiosSaved || tcgetattr(device.WriteFd, &settings) != 0) return fallback;
    const speed_t speed = cfgetospeed(&settings);
    for (int bitsPerSecond : {50, 75, 110, 134, 150, 300, 600, 1200, 1800, 2400, 4800, 9600, 19200, 38400,
                              57600, 115200}) {
        if (TermiosSpeed(bitsPerSecond) == speed) return bitsPerSecond;
    }
    return fallback;
}

void DeviceDropOutput(const LineDevice& device) {
    if (device.TermiosSaved) tcflush(device.WriteFd, TCOFLUSH);
}

unsigned char DeviceModemStatus(LineDevice& device, unsigned char previous) {
    unsigned char status = 0;
    if (device.Watch && device.Watch->CarrierDrops() > 0) device.HungUp = true;
    if (device.HasModemLines && !device.HungUp) {
        int lines = 0;
        if (ioctl(device.ReadFd, TIOCMGET, &lines) != 0) {
            if (errno == EIO) device.HungUp = true;
            lines = 0;
        }
        if (lines & TIOCM_CD) status |= 0x80;
        if (lines & TIOCM_RI) status |= 0x40;
        if (lines & TIOCM_DSR) status |= 0x20;
        if (lines & TIOCM_CTS) status |= 0x10;
    } else if (!device.HungUp) {
        status = 0x80 | 0x20 | 0x10;
    }
    unsigned char changed = status ^ (previous & 0xF0);
    if (changed & 0x80) status |= 0x08;
    if ((previous & 0x40) && !(status & 0x40)) status |= 0x04;
    if (changed & 0x20) status |= 0x02;
    if (changed & 0x10) status |= 0x01;
    return status;
}
