// A tty device as the caller's line: a real or USB serial port with modem
// lines, or the slave side of a pseudo-terminal (no modem lines: the
// carrier is there until the other side hangs up). Opened from its path
// (and closed at the end), or a tty descriptor the BBS handed over in
// DOOR32.SYS (left open, its file flags put back).
#pragma once

#include <memory>
#include <string>

#include "serial/connection.h"
#include "serial/descriptor_io.h"
#include "serial/terminal_line.h"
#include "platform/failure.h"

class DeviceConnection : public Connection {
public:
    // Opens `path` non-blocking at the line settings into `line`. A failure
    // naming the path ("/dev/ttyS0: No such file or directory") when it
    // cannot be opened or is no tty. A path that opens as a socket gives a
    // socket connection instead.
    static Failure OpenPath(const std::string& path, const LineCodes& codes, KeptSettings kept,
                            std::unique_ptr<Connection>& line);
    // Takes the inherited tty `fd` (`name` for the failure, "handle 5").
    static Failure Inherit(int fd, const std::string& name, const LineCodes& codes, KeptSettings kept,
                           std::unique_ptr<Connection>& line);

    ~DeviceConnection() override { Close(); }

    const char* Kind() const override { return "device"; }
    int ReadFd() const override { return fd_; }
    int WriteFd() const override { return fd_; }
    ReadResult Read(unsigned char* into, size_t length) override { return ReadDescriptor(fd_, into, length); }
    WriteResult Write(const OutputPieces& pieces) override { return WriteDescriptor(fd_, false, pieces); }
    int KernelQueue() const override { return terminal_.OutputQueue(fd_); }
    int Speed(int fallback) const override { return terminal_.Speed(fd_, fallback); }
    void DropOutput() override { terminal_.DropOutput(fd_); }
    int ModemLines() override { return terminal_.ModemLines(); }
    int ModemWakeFd() const override { return terminal_.WakeFd(); }
    void ModemWakeTaken() override { terminal_.WakeTaken(); }
    void Close() override;

    // The inherited descriptor is never closed: it belongs to the BBS.
    bool OwnsDescriptor() const { return owns_; }

private:
    DeviceConnection(int fd, bool owns) : fd_(fd), owns_(owns) {}

    int fd_ = -1;
    bool owns_ = false;
    SavedFileFlags flags_;  // an inherited descriptor's
    TerminalLine terminal_;
};
