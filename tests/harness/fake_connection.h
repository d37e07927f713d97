// A caller's connection that a test drives byte by byte, with faults on
// demand: the test holds a FakeLine, hands its connection to the driver
// (GiveSessionConnection, or below a layer under test), types the caller's
// bytes, reads what the door wrote, and says what the device does next:
// take only so many bytes (a short write), take nothing (EAGAIN), fail a
// write or read with an error, hang up (end of file), drop the carrier.
//
// The connection is readable in the one wait while typed bytes or a fault
// wait for the door (a pipe the fake writes to); giving it room wakes the
// wait too, so the driver writes again as it would on POLLOUT.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "serial/connection.h"

class FakeLine {
public:
    FakeLine();
    ~FakeLine();
    FakeLine(const FakeLine&) = delete;
    FakeLine& operator=(const FakeLine&) = delete;

    // The door's side; one per FakeLine, it shares the line's state.
    std::unique_ptr<Connection> TakeConnection();

    // The caller's side.
    void Type(const std::string& bytes);
    // What the door's writes delivered since the last call.
    std::string TakeWritten();
    // The length of each write the device took something of, oldest first.
    const std::vector<size_t>& WriteLengths() const;
    // Every write tried, refused ones included, and every read.
    int WritesTried() const;
    int ReadsTried() const;

    // The device takes `bytes` more and then nothing (EAGAIN) until given
    // more room; Unlimited is the default.
    static constexpr size_t Unlimited = static_cast<size_t>(-1);
    void SetRoom(size_t bytes);
    // The next write fails with `error` (EPIPE, EIO: the caller is gone;
    // EAGAIN: it takes nothing now).
    void FailNextWrite(int error);
    // The next read, once typed bytes are read, fails with `error` (EIO
    // or ECONNRESET: the line is gone).
    void FailNextRead(int error);
    // The caller hangs up: once typed bytes are read, the read side ends.
    void HangUp();
    // The modem lines (ModemDcd ...); DropCarrier makes ModemLines report
    // the line gone, as a carrier drop the modem watch counted does.
    void SetModemLines(int lines);
    void DropCarrier();
    // Whether the driver closed the connection.
    bool Closed() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};
