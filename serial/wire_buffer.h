// The bytes a protocol link owes its peer, in order, handed below a part at
// a time: whatever the connection under the layer took is dropped from the
// front, and the buffer starts again empty once everything is taken.
#pragma once

#include <cstddef>
#include <string>

class WireBuffer {
public:
    void Append(const char* bytes, size_t length) { bytes_.append(bytes, length); }
    void Append(char byte) { bytes_.push_back(byte); }

    // Bytes not taken yet, oldest first.
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(bytes_.data()) + start_; }
    size_t Length() const { return bytes_.size() - start_; }
    // The connection below has taken the first `count` bytes.
    void Taken(size_t count) {
        start_ += count;
        if (start_ >= bytes_.size()) {
            bytes_.clear();
            start_ = 0;
        }
    }

private:
    std::string bytes_;
    size_t start_ = 0;  // bytes_ before this have been taken
};
