/*
 * Joins descriptors 0 and 1 into one line. Open checks both sides before it changes either, then
 * takes the terminal settings and the file flags; Close gives them back and leaves both
 * descriptors open.
 */
#include "serial/stdio_connection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool Usable(int fd) { return isatty(fd) || IsSocketDescriptor(fd) || IsPipeDescriptor(fd); }

}  // namespace

Failure StdioConnection::Present() {
    struct stat info {};
    if (fstat(0, &info) != 0) return SystemFailure("open", "standard input", errno);
    if (fstat(1, &info) != 0) return SystemFailure("open", "standard output", errno);
    return {};
}

Failure StdioConnection::Open(const LineCodes& codes, KeptSettings kept, std::unique_ptr<Connection>& line) {
    const bool readOk = Usable(0);
    const bool writeOk = Usable(1);
    Failure failure;
    // Both sides' flags are read before either is changed: 0 and 1 may share one open file
    // description, and flags read after the first Take could already hold its change, which Close
    // would then put back as the original.
    const int readFlags = fcntl(0, F_GETFL);
    if (readFlags < 0) failure = SystemFailure("open", "standard input", errno);
    const int writeFlags = fcntl(1, F_GETFL);
    if (writeFlags < 0) failure = SystemFailure("open", "standard output", errno);
    if (failure) return failure;
    if (!readOk || !writeOk)
        return OwnFailure("open", readOk ? "standard output" : "standard input", "not a terminal, socket or pipe");
    std::unique_ptr<StdioConnection> stdio(new StdioConnection());
    stdio->open_ = true;
    stdio->socket_ = IsSocketDescriptor(1);
    if (isatty(0)) stdio->terminal_.Take(0, codes, kept);
    stdio->readFlags_.Take(0, readFlags);
    stdio->writeFlags_.Take(1, writeFlags);
    line = std::move(stdio);
    return {};
}

void StdioConnection::Close() {
    if (!open_) return;
    terminal_.Release();
    readFlags_.Restore();
    writeFlags_.Restore();
    open_ = false;
}
