// Reading the files the door is given: the configuration, the drop file,
// the puzzle files and the high-score file.
//
// Every such file is opened without waiting and must be a regular file: a
// FIFO, a device or a directory put in its place is refused at once with a
// clear reason instead of blocking the door or feeding it without end.
// Whole files are read with a cap far above any real one.
//
// Text files are written by DOS-era BBS software and by Linux ones: a line
// ends in CR LF or in a bare LF, and the trailing CR is dropped. A last line
// without a line end still counts as a line.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/unique_fd.h"

// The most a file the door reads whole may hold: 1 MiB, where a real drop
// file holds some hundred bytes and a full puzzle file some 40 KB.
constexpr std::size_t FileSizeCap = std::size_t{1} << 20;

// Why a file could not be opened or read.
struct FileError {
    enum class Kind { None, CannotOpen, CannotRead, NulInName, NotRegular, TooLarge };
    Kind What = Kind::None;
    int Errno = 0;  // for CannotOpen and CannotRead

    explicit operator bool() const { return What != Kind::None; }
    // The reason as it follows the file's name in a message: "cannot be
    // opened: No such file or directory", "is not a regular file", ...
    std::string Reason() const;
};

// Opens `path` with `flags` (O_NONBLOCK, O_NOCTTY and O_CLOEXEC added, and
// `mode` for a file O_CREAT makes) and checks that it is a regular file. An
// invalid descriptor with `error` set when it cannot be opened or is not a
// regular file; a name holding a NUL byte is refused before anything is
// opened.
UniqueFd OpenRegularFile(const std::string& path, int flags, FileError& error, mode_t mode = 0);

// The rest of an open file, at most `cap` bytes; false with `error` set
// otherwise.
bool ReadOpenFile(int fd, std::string& bytes, FileError& error, std::size_t cap = FileSizeCap);

// The whole file, at most `cap` bytes; false with `error` set otherwise.
bool ReadWholeFile(const std::string& path, std::string& bytes, FileError& error,
                   std::size_t cap = FileSizeCap);

class TextFile {
public:
    TextFile() = default;
    explicit TextFile(const std::string& path) { Open(path); }

    // Reads the file whole (ReadWholeFile); false with `Problem()` set when
    // that fails.
    bool Open(const std::string& path);
    bool IsOpen() const { return open_; }
    void Close();

    // Reads the next line without its line end; false at the end of the file.
    bool ReadLine(std::string& line);

    const FileError& Problem() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string bytes_;
    std::size_t next_ = 0;
    bool open_ = false;
    FileError error_;
};

// -1 when anything of that name exists, else 0. Anything that exists counts
// as present (a file, a directory, a device); the name counts as missing only
// when nothing of that name is there, so a file that exists but cannot be
// read still counts as present and its open reports the real reason.
void FileExists(const std::string& path, int& exists);
