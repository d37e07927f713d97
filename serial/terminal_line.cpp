/*
 * Puts a terminal into raw settings for the caller's line and later gives it back as found, except
 * for hang-up on close. Take saves the settings and modem lines, applies what LineSettings builds
 * and, where the device has modem lines, raises DTR and RTS and starts a watch; Release undoes
 * this. The queries work between the two: with nothing taken, the queue reads as empty and the
 * speed as the caller's fallback.
 */
#include "serial/terminal_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/lifecycle.h"
#include "serial/connection.h"
#include "serial/custom_speed.h"
#include "serial/modem_lines.h"
#include "serial/port_table.h"

namespace {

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

}  // namespace

termios LineSettings(const termios& found, int speedCode, int parity, int stopBits, int dataBits,
                     KeptSettings kept) {
    termios settings = found;
    cfmakeraw(&settings);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | HUPCL | CRTSCTS);
    static constexpr tcflag_t Sizes[] = {CS5, CS6, CS7, CS8};
    // Data bits must be 5 to 8, as they index the table: 8 picks Sizes[3], CS8.
    settings.c_cflag |= Sizes[dataBits - 5] | CREAD | CLOCAL;
    if (kept.Clocal && !(found.c_cflag & CLOCAL)) settings.c_cflag &= ~CLOCAL;
    // CMSPAR makes the parity bit constant: mark with PARODD (3), space without it (4). Codes 1
    // and 2 are odd and even; any other sends no parity bit.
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
    // Setting B0 would ask the driver to hang up, so a speed without a constant leaves the found
    // one here; Take then tries SetFreeLineSpeed.
    if (speed != B0 && !kept.Speed) cfsetspeed(&settings, speed);
    return settings;
}

void TerminalLine::Take(int fd, const LineCodes& codes, KeptSettings kept) {
    Release();
    termios found{};
    if (tcgetattr(fd, &found) != 0) return;
    fd_ = fd;
    saved_ = found;
    // HUPCL is cleared in the saved copy too, so a last close after the restore does not drop DTR
    // either.
    saved_.c_cflag &= ~HUPCL;
    SetLineSettings(fd, saved_);
    RegisterTerminalRestore(fd, saved_);

    int lines = 0;
    hasModemLines_ = ReadModemLines(fd, lines) == 0;
    savedModemLines_ = lines;

    termios settings = LineSettings(found, codes.SpeedCode, codes.Parity, codes.StopBits, codes.DataBits, kept);
    SetLineSettings(fd, settings);
    int speed = SpeedOfCode(codes.SpeedCode);
    if (!kept.Speed && speed != 0 && TermiosSpeed(speed) == B0) SetFreeLineSpeed(fd, speed);

    if (hasModemLines_) {
        RaiseModemLines(fd, TIOCM_DTR | TIOCM_RTS);
        watch_ = std::make_unique<ModemWatch>();
        if (!watch_->Start(fd)) watch_.reset();
    }
}

void TerminalLine::Release() {
    if (fd_ < 0) return;
    watch_.reset();
    SetLineSettings(fd_, saved_);
    ForgetTerminalRestore(fd_);
    if (hasModemLines_) {
        int dtrRts = TIOCM_DTR | TIOCM_RTS;
        // With DTR up and RTS down at Take, `on` is DTR and `off` is RTS, so each returns to its
        // own state.
        int on = savedModemLines_ & dtrRts;
        int off = dtrRts & ~on;
        if (on) RaiseModemLines(fd_, on);
        if (off) LowerModemLines(fd_, off);
    }
    fd_ = -1;
    hasModemLines_ = false;
}

int TerminalLine::OutputQueue(int writeFd) const {
    int queued = 0;
    if (!Taken() || ReadOutputQueue(writeFd, queued) != 0) return 0;
    return queued;
}

int TerminalLine::Speed(int writeFd, int fallback) const {
    termios settings{};
    if (!Taken() || tcgetattr(writeFd, &settings) != 0) return fallback;
    const speed_t speed = cfgetospeed(&settings);
    for (int bitsPerSecond : {50, 75, 110, 134, 150, 300, 600, 1200, 1800, 2400, 4800, 9600, 19200, 38400,
                              57600, 115200}) {
        if (TermiosSpeed(bitsPerSecond) == speed) return bitsPerSecond;
    }
    return fallback;
}

void TerminalLine::DropOutput(int writeFd) const {
    if (Taken()) DropLineOutput(writeFd);
}

int TerminalLine::ModemLines() const {
    // Asked before the present state, so a carrier that dropped and came back between two looks
    // still counts as gone.
    if (watch_ && watch_->CarrierDrops() > 0) return ModemLinesGone;
    if (!hasModemLines_) return ModemLinesUp;
    int lines = 0;
    if (ReadModemLines(fd_, lines) != 0) {
        // EIO is what a hung-up terminal answers; any other error reports no line up.
        if (errno == EIO) return ModemLinesGone;
        return 0;
    }
    int status = 0;
    if (lines & TIOCM_CD) status |= ModemDcd;
    if (lines & TIOCM_RI) status |= ModemRi;
    if (lines & TIOCM_DSR) status |= ModemDsr;
    if (lines & TIOCM_CTS) status |= ModemCts;
    return status;
}
