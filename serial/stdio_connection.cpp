#include "serial/stdio_connection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool Usable(int fd) { return isatty(fd) || IsSocketDescriptor(fd) || IsPipeDescriptor(fd); }

}  // namespace

bool StdioConnection::Present(std::string& problem) {
    struct stat info {};
    if (fstat(0, &info) != 0) {
        problem = std::string("standard input: ") + std::strerror(errno);
        return false;
    }
    if (fstat(1, &info) != 0) {
        problem = std::string("standard output: ") + std::strerror(errno);
        return false;
    }
    return true;
}

std::unique_ptr<Connection> StdioConnection::Open(const LineCodes& codes, KeptSettings kept, std::string& problem) {
    const bool readOk = Usable(0);
    const bool writeOk = Usable(1);
    const int readFlags = fcntl(0, F_GETFL);
    if (readFlags < 0) problem = std::string("standard input: ") + std::strerror(errno);
    const int writeFlags = fcntl(1, F_GETFL);
    if (writeFlags < 0) problem = std::string("standard output: ") + std::strerror(errno);
    if (readFlags < 0 || writeFlags < 0) return nullptr;
    if (!readOk || !writeOk) {
        problem = std::string(readOk ? "standard output" : "standard input") + ": not a terminal, socket or pipe";
        return nullptr;
    }
    std::unique_ptr<StdioConnection> line(new StdioConnection());
    line->open_ = true;
    line->socket_ = IsSocketDescriptor(1);
    if (isatty(0)) line->terminal_.Take(0, codes, kept);
    line->readFlags_.Take(0, readFlags);
    line->writeFlags_.Take(1, writeFlags);
    return line;
}

void StdioConnection::Close() {
    if (!open_) return;
    terminal_.Release();
    readFlags_.Restore();
    writeFlags_.Restore();
    open_ = false;
}
