// A tty taken over as the caller's line: the line settings from the
// driver's codes, its settings and modem lines as found (put back when it
// is let go), and the modem watch on a line that has modem lines.
#pragma once

#include <termios.h>

#include <memory>

#include "serial/modem_watch.h"

// The line codes of ComOpen.
struct LineCodes {
    int SpeedCode = 0;
    int Parity = 0;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int StopBits = 1;
    int DataBits = 8;
};

// What of the settings as found the line keeps.
struct KeptSettings {
    // CLOCAL as found: a line the BBS hands over (standard I/O, a DOOR32.SYS
    // handle) keeps its hang-up behaviour, so the BBS still sees one.
    bool Clocal = false;
    // The speed as found: the BBS locked the port's speed.
    bool Speed = false;
};

// The raw line settings for the codes, built on the settings as found:
// no echo, no line editing, no translation; data bits, parity (0 none,
// 1 odd, 2 even, 3 mark, 4 space) and stop bits from the codes; receiver on;
// modem lines ignored for open and read (CLOCAL: the carrier is read from
// DCD, the modem watch sees it drop) unless `kept` says otherwise; HUPCL
// cleared so that closing leaves DTR as it is.
termios LineSettings(const termios& found, int speedCode, int parity, int stopBits, int dataBits,
                     KeptSettings kept = {});

class TerminalLine {
public:
    TerminalLine() = default;
    TerminalLine(const TerminalLine&) = delete;
    TerminalLine& operator=(const TerminalLine&) = delete;
    ~TerminalLine() { Release(); }

    // Saves the tty's settings and modem lines, clears HUPCL at once (also
    // for the fatal-signal handler's copy), then puts the line settings in
    // place; raises DTR and RTS and starts the modem watch on a line with
    // modem lines. Nothing is taken when `fd` is no tty.
    void Take(int fd, const LineCodes& codes, KeptSettings kept);
    // Stops the watch and puts the settings and DTR and RTS back as found.
    void Release();

    bool Taken() const { return fd_ >= 0; }
    bool HasModemLines() const { return hasModemLines_; }

    // Bytes the kernel holds to send on `writeFd` (TIOCOUTQ); 0 when not taken.
    int OutputQueue(int writeFd) const;
    // The output speed of `writeFd` in bits per second, or `fallback`.
    int Speed(int writeFd, int fallback) const;
    // Throws away what the kernel holds to send.
    void DropOutput(int writeFd) const;
    // The modem lines as Connection::ModemLines gives them: a carrier drop
    // the watch counted, or EIO from the lines, is the line gone; without
    // modem lines DCD, DSR and CTS are on.
    int ModemLines() const;
    int WakeFd() const { return watch_ ? watch_->WakeFd() : -1; }
    void WakeTaken() {
        if (watch_) watch_->Drain();
    }

private:
    int fd_ = -1;
    termios saved_{};  // as found, HUPCL left clear
    int savedModemLines_ = 0;
    bool hasModemLines_ = false;
    // The thread that sees DCD drop while the door sleeps; its pipe is one
    // of the wait's descriptors.
    std::unique_ptr<ModemWatch> watch_;
};
