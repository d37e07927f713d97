// A connected stream socket as the caller's line: the one a BBS hands over
// in DOOR32.SYS (comm type 2; left open at the end, its file flags put
// back), or one the door holds itself (closed at the end). Written with
// send(), so that a caller gone raises no SIGPIPE; no line settings, no
// modem lines: the carrier is there until the peer closes.
#pragma once

#include <memory>
#include <string>

#include "serial/connection.h"
#include "serial/descriptor_io.h"
#include "platform/failure.h"

class SocketConnection : public Connection {
public:
    enum Ownership { Owned, Inherited };

    // An Inherited socket has its file flags taken (non-blocking) and is
    // kept from the sysop's shell; an Owned one is expected non-blocking.
    SocketConnection(int fd, Ownership ownership);
    ~SocketConnection() override { Close(); }

    // Takes the inherited socket `fd` into `line` (`name` for the failure,
    // "handle 5").
    static Failure Inherit(int fd, const std::string& name, std::unique_ptr<Connection>& line);

    const char* Kind() const override { return "socket"; }
    int ReadFd() const override { return fd_; }
    int WriteFd() const override { return fd_; }
    ReadResult Read(unsigned char* into, size_t length) override { return ReadDescriptor(fd_, into, length); }
    WriteResult Write(const OutputPieces& pieces) override { return WriteDescriptor(fd_, true, pieces); }
    void Close() override;

    bool OwnsDescriptor() const { return ownership_ == Owned; }

private:
    int fd_ = -1;
    Ownership ownership_;
    SavedFileFlags flags_;
};
