#include "door/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::string FileReason(const Failure& failure) {
    if (failure.Errno == 0) return failure.Why;
    return std::string(failure.Operation == "open" ? "cannot be opened: " : "cannot be read: ") + failure.Reason();
}

std::string FileProblemLine(std::string_view what, const Failure& failure) {
    return std::string(what) + " ( " + failure.Target + " ) " + FileReason(failure);
}

Failure OpenRegularFile(const std::string& path, int flags, UniqueFd& fd, mode_t mode) {
    fd.Reset();
    if (path.find('\0') != std::string::npos) return OwnFailure("open", path, "has a NUL byte in its name");
    UniqueFd opened(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
    if (!opened.Valid()) return SystemFailure("open", path, errno);
    struct stat info {};
    if (::fstat(opened.Get(), &info) != 0) return SystemFailure("read", path, errno);
    if (!S_ISREG(info.st_mode)) return OwnFailure("open", path, "is not a regular file");
    fd = std::move(opened);
    return {};
}

Failure ReadWholeFile(const std::string& path, std::string& bytes, std::size_t cap) {
    bytes.clear();
    UniqueFd fd;
    if (Failure failure = OpenRegularFile(path, O_RDONLY, fd)) return failure;
    return ReadOpenFile(fd.Get(), path, bytes, cap);
}

Failure ReadOpenFile(int fd, const std::string& path, std::string& bytes, std::size_t cap) {
    bytes.clear();
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemFailure("read", path, errno);
        }
        if (n == 0) return {};
        if (bytes.size() + static_cast<std::size_t>(n) > cap) {
            bytes.clear();
            return OwnFailure("read", path,
                              cap == FileSizeCap ? "is larger than 1 MiB, more than any real one holds"
                                                 : "is larger than " + std::to_string(cap / 1024) + " KiB");
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool TextFile::Open(const std::string& path) {
    Close();
    path_ = path;
    problem_ = ReadWholeFile(path, bytes_);
    open_ = !problem_;
    return open_;
}

void TextFile::Close() {
    bytes_.clear();
    next_ = 0;
    open_ = false;
}

bool TextFile::ReadLine(std::string& line) {
    line.clear();
    if (!open_ || next_ >= bytes_.size()) return false;
    std::size_t end = bytes_.find('\n', next_);
    std::size_t stop = end == std::string::npos ? bytes_.size() : end;
    line.assign(bytes_, next_, stop - next_);
    next_ = end == std::string::npos ? bytes_.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void FileExists(const std::string& path, int& exists) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        exists = -1;
        return;
    }
    exists = (errno == ENOENT || errno == ENOTDIR) ? 0 : -1;
}
