#include "harness/fake_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

struct FakeLine::State {
    int wake[2] = {-1, -1};       // readable while something waits for the door
    int modemWake[2] = {-1, -1};  // readable after a modem line changed
    std::string typed;
    std::string written;
    std::vector<size_t> writeLengths;
    int writesTried = 0;
    int readsTried = 0;
    size_t room = Unlimited;
    int writeError = 0;
    int readError = 0;
    bool hungUp = false;
    int modemLines = ModemLinesUp;
    bool closed = false;

    bool ReadSideWaiting() const { return !typed.empty() || readError != 0 || hungUp; }
    void Poke(int fd) {
        char byte = 1;
        [[maybe_unused]] ssize_t ignored = write(fd, &byte, 1);
    }
    void Empty(int fd) {
        char bytes[64];
        while (read(fd, bytes, sizeof bytes) > 0) {
        }
    }
};

namespace {

class FakeConnection : public Connection {
public:
    explicit FakeConnection(std::shared_ptr<FakeLine::State> state) : state_(std::move(state)) {}
    ~FakeConnection() override { Close(); }

    const char* Kind() const override { return "fake"; }
    int ReadFd() const override { return state_->closed ? -1 : state_->wake[0]; }
    int WriteFd() const override {
        return state_->closed || state_->room == 0 ? -1 : state_->wake[1];
    }

    ReadResult Read(unsigned char* into, size_t length) override {
        FakeLine::State& s = *state_;
        ++s.readsTried;
        ReadResult result;
        s.Empty(s.wake[0]);
        if (!s.typed.empty()) {
            result.Bytes = result.Carried = std::min(length, s.typed.size());
            std::memcpy(into, s.typed.data(), result.Bytes);
            s.typed.erase(0, result.Bytes);
            result.Drained = result.Bytes < length;
        } else if (s.readError != 0 || s.hungUp) {
            s.readError = 0;
            result.Gone = true;
        } else {
            result.Drained = true;  // EAGAIN
        }
        if (s.ReadSideWaiting()) s.Poke(s.wake[1]);
        return result;
    }

    WriteResult Write(const OutputPieces& pieces) override {
        FakeLine::State& s = *state_;
        WriteResult result;
        const unsigned char* from[2] = {pieces.First, pieces.Second};
        const size_t length[2] = {pieces.FirstLength, pieces.SecondLength};
        for (int i = 0; i < 2; ++i) {
            if (length[i] == 0) continue;
            ++s.writesTried;
            if (s.writeError != 0) {
                const int error = s.writeError;
                s.writeError = 0;
                if (error != EAGAIN) result.Gone = true;
                return result;
            }
            const size_t took = std::min(length[i], s.room);
            if (took == 0) return result;
            if (s.room != FakeLine::Unlimited) s.room -= took;
            s.written.append(reinterpret_cast<const char*>(from[i]), took);
            s.writeLengths.push_back(took);
            result.Taken += took;
            if (took < length[i]) return result;
        }
        return result;
    }

    int ModemLines() override { return state_->modemLines; }
    int ModemWakeFd() const override { return state_->closed ? -1 : state_->modemWake[0]; }
    void ModemWakeTaken() override { state_->Empty(state_->modemWake[0]); }
    void Close() override { state_->closed = true; }

private:
    std::shared_ptr<FakeLine::State> state_;
};

}  // namespace

FakeLine::FakeLine() : state_(std::make_shared<State>()) {
    if (pipe2(state_->wake, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(state_->modemWake, O_CLOEXEC | O_NONBLOCK) != 0)
        std::abort();
}

FakeLine::~FakeLine() {
    for (int fd : {state_->wake[0], state_->wake[1], state_->modemWake[0], state_->modemWake[1]}) close(fd);
}

std::unique_ptr<Connection> FakeLine::TakeConnection() { return std::make_unique<FakeConnection>(state_); }

void FakeLine::Type(const std::string& bytes) {
    state_->typed += bytes;
    state_->Poke(state_->wake[1]);
}

std::string FakeLine::TakeWritten() {
    std::string written;
    written.swap(state_->written);
    return written;
}

const std::vector<size_t>& FakeLine::WriteLengths() const { return state_->writeLengths; }
int FakeLine::WritesTried() const { return state_->writesTried; }
int FakeLine::ReadsTried() const { return state_->readsTried; }

void FakeLine::SetRoom(size_t bytes) {
    state_->room = bytes;
    if (bytes > 0) state_->Poke(state_->wake[1]);
}

void FakeLine::FailNextWrite(int error) { state_->writeError = error; }

void FakeLine::FailNextRead(int error) {
    state_->readError = error;
    state_->Poke(state_->wake[1]);
}

void FakeLine::HangUp() {
    state_->hungUp = true;
    state_->Poke(state_->wake[1]);
}

void FakeLine::SetModemLines(int lines) {
    state_->modemLines = lines;
    state_->Poke(state_->modemWake[1]);
}

void FakeLine::DropCarrier() { SetModemLines(ModemLinesGone); }

bool FakeLine::Closed() const { return state_->closed; }
