// Standard input and output as the caller's line, as Linux BBS packages run
// native doors: a pseudo-terminal (its line settings taken on standard
// input), a socket (written with send()) or pipes. Both stay open at the
// end, their file flags put back: they are shared with the BBS.
#pragma once

#include <memory>
#include <string>

#include "serial/connection.h"
#include "serial/descriptor_io.h"
#include "serial/terminal_line.h"
#include "platform/failure.h"

class StdioConnection : public Connection {
public:
    // Opens into `line`; a failure ("standard input: not a terminal, socket
    // or pipe") when either side is closed or of another kind.
    static Failure Open(const LineCodes& codes, KeptSettings kept, std::unique_ptr<Connection>& line);
    // Whether both sides are open at all ("standard output: Bad file
    // descriptor" when not).
    static Failure Present();

    ~StdioConnection() override { Close(); }

    const char* Kind() const override { return "standard I/O"; }
    int ReadFd() const override { return open_ ? 0 : -1; }
    int WriteFd() const override { return open_ ? 1 : -1; }
    ReadResult Read(unsigned char* into, size_t length) override { return ReadDescriptor(0, into, length); }
    WriteResult Write(const OutputPieces& pieces) override { return WriteDescriptor(1, socket_, pieces); }
    int KernelQueue() const override { return terminal_.OutputQueue(1); }
    int Speed(int fallback) const override { return terminal_.Speed(1, fallback); }
    void DropOutput() override { terminal_.DropOutput(1); }
    int ModemLines() override { return terminal_.ModemLines(); }
    int ModemWakeFd() const override { return terminal_.WakeFd(); }
    void ModemWakeTaken() override { terminal_.WakeTaken(); }
    void Close() override;

private:
    StdioConnection() = default;

    bool open_ = false;
    bool socket_ = false;  // standard output is a socket
    SavedFileFlags readFlags_;
    SavedFileFlags writeFlags_;
    TerminalLine terminal_;
};
