#include "door/textfile.h"

#include <sys/stat.h>

#include <cerrno>

TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this != &other) {
        Close();
        file_ = other.file_;
        error_ = other.error_;
        other.file_ = nullptr;
    }
    return *this;
}

bool TextFile::Open(const std::string& path) {
    Close();
    error_ = 0;
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) error_ = errno;
    return file_ != nullptr;
}

void TextFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool TextFile::ReadLine(std::string& line) {
    line.clear();
    if (!file_) return false;
    int c;
    bool any = false;
    while ((c = std::getc(file_)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (c == EOF && std::ferror(file_)) {
        error_ = errno ? errno : EIO;
        return false;
    }
    if (!any) return false;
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
