// The caller's connection: one interface for every kind of line.
//
// How a layer wraps a connection. A layer (telnet, rlogin) is itself a
// Connection that owns the one below it and is made with it,
// `std::make_unique<TelnetLayer>(std::move(below), ...)`; the layer table in
// serial/device.cpp puts it on (one row a layer). It passes the
// descriptors, the modem state, the speed, the kernel's queue and Close
// through to the connection below (ConnectionLayer does that), and changes
// only the bytes:
// - Read reads at most `length` bytes from below into a buffer of its own
//   and puts the caller's bytes, protocol taken out, into `into` (never
//   more than it read, so they fit). It reports below's Carried and
//   Drained as its own, and Gone when below is gone or the protocol is
//   beyond use. A read that
//   held only protocol gives Bytes 0 without Drained, so the service reads
//   on.
// - Write takes the door's bytes, turns them into the wire's and writes
//   those below; what below did not take stays in the layer (OutputHeld)
//   and goes first on the next Write. A layer takes new bytes only when its
//   wire is empty, so it never holds more than one ring's worth. Answers the
//   protocol owes the peer collect there too and go out on the next Write
//   (the service writes at once when OutputHeld is not 0 after a read).
// - DropOutput forgets the layer's wire, then drops below's.
//
// Every kind of connection is one file that fills this in: a tty device
// with modem lines (serial/device_connection.h), standard input and output
// (serial/stdio_connection.h), a socket the door inherited or was given
// (serial/socket_connection.h), a socket the door connects itself
// (serial/connect_connection.h); tests drive a fake one
// (tests/harness/fake_connection.h). Which kind a port is, is one row each in
// serial/device.cpp. Nothing above the service routine asks which kind it
// holds.
#pragma once

#include <cstddef>
#include <memory>

// What a Read found.
struct ReadResult {
    size_t Bytes = 0;      // the caller's bytes put into `into`
    size_t Carried = 0;    // bytes taken from the device for them, protocol included
    bool Drained = false;  // nothing more to read now (a short read, or it would block)
    bool Gone = false;     // the other side went away: end of file, EIO, EPIPE, a broken protocol
};

// The door's bytes for a Write: the transmit ring's waiting bytes in one or
// two pieces (two when they wrap round the ring's end), oldest first.
struct OutputPieces {
    const unsigned char* First = nullptr;
    size_t FirstLength = 0;
    const unsigned char* Second = nullptr;
    size_t SecondLength = 0;

    size_t Length() const { return FirstLength + SecondLength; }
};

// What a Write did.
struct WriteResult {
    size_t Taken = 0;   // the door's bytes taken, from the first piece on
    bool Gone = false;  // nobody is there any more (EPIPE, EIO, an error)
};

// The modem-status bits of ModemLines, in the 8250 layout.
constexpr int ModemDcd = 0x80;
constexpr int ModemRi = 0x40;
constexpr int ModemDsr = 0x20;
constexpr int ModemCts = 0x10;
// What a line without modem lines shows until it hangs up.
constexpr int ModemLinesUp = ModemDcd | ModemDsr | ModemCts;
// ModemLines' answer when the line was found gone (the carrier dropped).
constexpr int ModemLinesGone = -1;

class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // Each kind's destructor calls its Close.
    virtual ~Connection() = default;

    // What kind of connection it is ("device", "standard I/O", "socket",
    // "telnet", ...), for messages and tests.
    virtual const char* Kind() const = 0;
    // The connection below a layer; nullptr for a connection of its own.
    virtual Connection* Below() { return nullptr; }

    // What the one wait watches: readable when Read has something (or the
    // line went away), writable when Write can take more. -1: nothing to
    // watch now.
    virtual int ReadFd() const = 0;
    virtual int WriteFd() const = 0;

    // Reads what is there, up to `length` bytes, without waiting. Called
    // when ReadFd was reported readable.
    virtual ReadResult Read(unsigned char* into, size_t length) = 0;
    // Writes what fits now, without waiting: output the connection holds
    // first, then the first piece, and the second only when the first went
    // whole. Empty pieces write only what the connection holds.
    virtual WriteResult Write(const OutputPieces& pieces) = 0;
    // Bytes the connection holds itself that the device has not taken yet.
    virtual size_t OutputHeld() const { return 0; }

    // Bytes the kernel still holds to send (TIOCOUTQ on a tty); 0 where the
    // kernel sends what it took after the close too.
    virtual int KernelQueue() const { return 0; }
    // The line's speed in bits per second, or `fallback` when it has none.
    virtual int Speed(int fallback) const { return fallback; }
    // Throws away what the connection and the kernel hold to send.
    virtual void DropOutput() {}

    // The modem lines (ModemDcd, ModemRi, ModemDsr, ModemCts), or
    // ModemLinesGone when the line was found gone. A connection without
    // modem lines has DCD, DSR and CTS on until it hangs up.
    virtual int ModemLines() { return ModemLinesUp; }
    // Readable when a modem line changed (-1 for none); emptied with
    // ModemWakeTaken once the wait has seen it.
    virtual int ModemWakeFd() const { return -1; }
    virtual void ModemWakeTaken() {}

    // Puts everything back as found and closes what the connection opened
    // itself (a descriptor the BBS handed over stays open). Safe to call
    // twice.
    virtual void Close() {}
};

// The pass-through half of a layer: everything but the bytes goes to the
// connection below, which the layer owns.
class ConnectionLayer : public Connection {
public:
    explicit ConnectionLayer(std::unique_ptr<Connection> below) : below_(std::move(below)) {}

    Connection* Below() override { return below_.get(); }
    int ReadFd() const override { return below_->ReadFd(); }
    int WriteFd() const override { return below_->WriteFd(); }
    int KernelQueue() const override { return below_->KernelQueue(); }
    int Speed(int fallback) const override { return below_->Speed(fallback); }
    void DropOutput() override { below_->DropOutput(); }
    int ModemLines() override { return below_->ModemLines(); }
    int ModemWakeFd() const override { return below_->ModemWakeFd(); }
    void ModemWakeTaken() override { below_->ModemWakeTaken(); }
    void Close() override { below_->Close(); }

protected:
    Connection& below() { return *below_; }

private:
    std::unique_ptr<Connection> below_;
};
