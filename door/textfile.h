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
#include <string_view>

#include "platform/failure.h"
#include "platform/unique_fd.h"

// The most a file the door reads whole may hold: 1 MiB, where a real drop
// file holds some hundred bytes and a full puzzle file some 40 KB.
constexpr std::size_t FileSizeCap = std::size_t{1} << 20;

// Failures here name the file and the operation, "open" or "read"; a
// reason of our own is worded to follow the file's name: "is not a regular
// file", "has a NUL byte in its name", "is larger than 1 MiB, ...".

// The reason as it follows the file's name in a message: "cannot be
// opened: No such file or directory", "cannot be read: ...", or ours.
std::string FileReason(const Failure& failure);
// The door's line for a file that failed: "<what> ( <path> ) <reason>", as
// in "Configuration file ( /bbs/lfall.cfg ) is not a regular file".
std::string FileProblemLine(std::string_view what, const Failure& failure);

// Opens `path` into `fd` with `flags` (O_NONBLOCK, O_NOCTTY and O_CLOEXEC
// added, and `mode` for a file O_CREAT makes) and checks that it is a
// regular file. A failure when it cannot be opened or is not a regular
// file; a name holding a NUL byte is refused before anything is opened.
Failure OpenRegularFile(const std::string& path, int flags, UniqueFd& fd, mode_t mode = 0);

// The rest of the open file `fd` of `path`, at most `cap` bytes.
Failure ReadOpenFile(int fd, const std::string& path, std::string& bytes, std::size_t cap = FileSizeCap);

// The whole file, at most `cap` bytes.
Failure ReadWholeFile(const std::string& path, std::string& bytes, std::size_t cap = FileSizeCap);

class TextFile {
public:
    TextFile() = default;
    explicit TextFile(const std::string& path) { Open(path); }

    // Reads the file whole (ReadWholeFile); false with `Problem()` the
    // failure when that fails.
    bool Open(const std::string& path);
    bool IsOpen() const { return open_; }
    void Close();

    // Reads the next line without its line end; false at the end of the file.
    bool ReadLine(std::string& line);

    const Failure& Problem() const { return problem_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string bytes_;
    std::size_t next_ = 0;
    bool open_ = false;
    Failure problem_;
};

// -1 when anything of that name exists, else 0. Anything that exists counts
// as present (a file, a directory, a device); the name counts as missing only
// when nothing of that name is there, so a file that exists but cannot be
// read still counts as present and its open reports the real reason.
void FileExists(const std::string& path, int& exists);
