// Reading text files line by line.
//
// The door reads files written by DOS-era BBS software and by Linux ones: a
// line ends in CR LF or in a bare LF, and the trailing CR is dropped. A last
// line without a line end still counts as a line.
#pragma once

#include <cstdio>
#include <string>

class TextFile {
public:
    TextFile() = default;
    explicit TextFile(const std::string& path) { Open(path); }
    ~TextFile() { Close(); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    TextFile(TextFile&& other) noexcept : file_(other.file_), error_(other.error_) { other.file_ = nullptr; }
    TextFile& operator=(TextFile&& other) noexcept;

    // Opens for reading; false with `Error()` holding errno when it fails.
    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    void Close();

    // Reads the next line without its line end; false at the end of the file
    // (or on a read error, with `Error()` set).
    bool ReadLine(std::string& line);

    int Error() const { return error_; }

private:
    std::FILE* file_ = nullptr;
    int error_ = 0;
};

// -1 when anything of that name exists, else 0. Anything that exists counts
// as present (a file, a directory, a device); the name counts as missing only
// when nothing of that name is there, so a file that exists but cannot be
// read still counts as present and its open reports the real reason.
void FileExists(const std::string& path, int& exists);
