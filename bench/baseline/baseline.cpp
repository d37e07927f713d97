// The benchmarks' baseline: the least a program can do for the caller on
// its standard input and output, with blocking calls only.
//
//   bench_baseline read          writes "ready\r\n", then blocks in read()
//                                until the line closes
//   bench_baseline echo          writes "ready\r\n", then echoes what it
//                                reads (Backspace and DEL as "\b \b"), one
//                                blocking read and one write per arrival
//   bench_baseline replay FILE [hold]
//                                writes the steps of a recorded session:
//                                step 0 at once, each later step after its
//                                keys have been read, each in one write();
//                                with "hold", blocks in read() afterwards
//                                until the line closes
//
// No C++ library: plain system calls, so that the program's own size is
// what a small native door could be.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool WriteAll(const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(1, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Blocks in read() until the line closes.
int HoldLine() {
    char buffer[256];
    for (;;) {
        ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
    }
}

int Echo() {
    char in[256], out[3 * sizeof in];
    for (;;) {
        ssize_t n = read(0, in, sizeof in);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        size_t used = 0;
        for (ssize_t i = 0; i < n; ++i) {
            if (in[i] == '\b' || in[i] == 0x7f) {
                std::memcpy(out + used, "\b \b", 3);
                used += 3;
            } else {
                out[used++] = in[i];
            }
        }
        if (!WriteAll(out, used)) return 0;
    }
}

uint32_t Number(const char*& at) {
    uint32_t n;
    std::memcpy(&n, at, sizeof n);
    at += sizeof n;
    return n;
}

int Replay(const char* path, bool hold) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || info.st_size < 8) return 2;
    size_t size = static_cast<size_t>(info.st_size);
    char* file = static_cast<char*>(std::malloc(size));
    if (!file) return 2;
    for (size_t got = 0; got < size;) {
        ssize_t n = read(fd, file + got, size - got);
        if (n <= 0) return 2;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (std::memcmp(file, "LFRP", 4) != 0) return 2;
    const char* at = file + 4;
    uint32_t steps = Number(at);
    char keys[256];
    for (uint32_t step = 0; step < steps; ++step) {
        uint32_t keyCount = Number(at), outputSize = Number(at);
        at += keyCount;  // the keys themselves are not compared
        for (uint32_t got = 0; got < keyCount;) {
            uint32_t want = keyCount - got < sizeof keys ? keyCount - got : sizeof keys;
            ssize_t n = read(0, keys, want);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return 0;
            got += static_cast<uint32_t>(n);
        }
        if (outputSize > 0 && !WriteAll(at, outputSize)) return 0;
        at += outputSize;
    }
    return hold ? HoldLine() : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "read") == 0) {
        if (!WriteAll("ready\r\n", 7)) return 0;
        return HoldLine();
    }
    if (argc >= 2 && std::strcmp(argv[1], "echo") == 0) {
        if (!WriteAll("ready\r\n", 7)) return 0;
        return Echo();
    }
    if (argc >= 3 && std::strcmp(argv[1], "replay") == 0)
        return Replay(argv[2], argc >= 4 && std::strcmp(argv[3], "hold") == 0);
    static const char usage[] = "usage: bench_baseline read | echo | replay FILE [hold]\n";
    ssize_t ignored = write(2, usage, sizeof usage - 1);
    (void)ignored;
    return 2;
}
