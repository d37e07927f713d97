#include "door/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string FileError::Reason() const {
    switch (What) {
        case Kind::None: return "";
        case Kind::CannotOpen: return std::string("cannot be opened: ") + std::strerror(Errno);
        case Kind::CannotRead: return std::string("cannot be read: ") + std::strerror(Errno);
        case Kind::NulInName: return "has a NUL byte in its name";
        case Kind::NotRegular: return "is not a regular file";
        case Kind::TooLarge: return "is larger than 1 MiB, more than any real one holds";
    }
    return "";
}

UniqueFd OpenRegularFile(const std::string& path, int flags, FileError& error, mode_t mode) {
    error = FileError{};
    if (path.find('\0') != std::string::npos) {
        error.What = FileError::Kind::NulInName;
        return UniqueFd();
    }
    UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
    if (!fd.Valid()) {
        error = FileError{FileError::Kind::CannotOpen, errno};
        return fd;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        error = FileError{FileError::Kind::CannotRead, errno};
        return UniqueFd();
    }
    if (!S_ISREG(info.st_mode)) {
        error.What = FileError::Kind::NotRegular;
        return UniqueFd();
    }
    return fd;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, FileError& error, std::size_t cap) {
    bytes.clear();
    UniqueFd fd = OpenRegularFile(path, O_RDONLY, error);
    if (!fd.Valid()) return false;
    return ReadOpenFile(fd.Get(), bytes, error, cap);
}

bool ReadOpenFile(int fd, std::string& bytes, FileError& error, std::size_t cap) {
    bytes.clear();
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = FileError{FileError::Kind::CannotRead, errno};
            return false;
        }
        if (n == 0) return true;
        if (bytes.size() + static_cast<std::size_t>(n) > cap) {
            bytes.clear();
            error.What = FileError::Kind::TooLarge;
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool TextFile::Open(const std::string& path) {
    Close();
    path_ = path;
    open_ = ReadWholeFile(path, bytes_, error_);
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
