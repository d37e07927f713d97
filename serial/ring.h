// A byte ring of the driver: fixed storage, oldest byte first.
//
// One side only appends (the service routine for the receive ring, the
// operations for the transmit ring) and the other side only takes, so the
// ring needs no lock in this single-threaded program.
#pragma once

// The size of each of a channel's two rings.
constexpr int RingSize = 8192;

// The counts come before the bytes, so that they share a page with the
// bytes in use; the bytes are zero-initialised so that the channels are
// constant data in zeroed storage, and a session's memory holds only the
// pages its bytes have passed through.
struct ByteRing {
    int ReadPos = 0;
    int WritePos = 0;
    int Count = 0;
    unsigned char Bytes[RingSize]{};

    void Clear() { ReadPos = WritePos = Count = 0; }

    // The waiting bytes that lie in one piece from the read position.
    int ContiguousWaiting() const {
        int toEnd = RingSize - ReadPos;
        return Count < toEnd ? Count : toEnd;
    }
    // The free room that lies in one piece from the write position.
    int ContiguousFree() const {
        int toEnd = RingSize - WritePos;
        int room = RingSize - Count;
        return room < toEnd ? room : toEnd;
    }
    void Consumed(int n) {
        ReadPos = (ReadPos + n) % RingSize;
        Count -= n;
    }
    void Appended(int n) {
        WritePos = (WritePos + n) % RingSize;
        Count += n;
    }
};
