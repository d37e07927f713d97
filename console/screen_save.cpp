// SaveScreen / RestoreScreen: the text screen to GW40.BSV and back, around
// the sysop's shell. The file is a memory image with a 7-byte header:
// 0xFD, segment (little-endian), offset, length, then the bytes.
#include "console/screen_save.h"

#include "console/screen.h"
#include "console/window_record.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace {
constexpr const char* SaveFileName = "GW40.BSV";
constexpr uint8_t ImageMark = 0xFD;
constexpr int HeaderBytes = 7;

[[noreturn]] void Fail(int error, const char* what) {
    throw std::system_error(error, std::generic_category(), std::string(what) + " " + SaveFileName);
}

// Reads exactly `length` bytes; a file that ends early is an input error.
void ReadAll(int fd, uint8_t* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::read(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "reading");
        }
        if (n == 0) Fail(EIO, "short");
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void PutWord(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}
uint16_t GetWord(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
}  // namespace

void SaveScreen() {
    uint8_t header[HeaderBytes];
    header[0] = ImageMark;
    PutWord(header + 1, WindowVideoSegment != 0 ? WindowVideoSegment : ColourSegment);
    PutWord(header + 3, 0);
    PutWord(header + 5, ScreenBytes);
    UniqueFd file(::open(SaveFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!file.Valid()) Fail(errno, "creating");
    if (!WriteAll(file.Get(), header, HeaderBytes) || !WriteAll(file.Get(), TextScreen, ScreenBytes)) Fail(errno, "writing");
    if (::close(file.Release()) != 0) Fail(errno, "closing");
}

void RestoreScreen() {
    uint8_t header[HeaderBytes];
    uint8_t image[ScreenBytes];
    {
        UniqueFd file(::open(SaveFileName, O_RDONLY | O_CLOEXEC));
        if (!file.Valid()) Fail(errno, "opening");
        ReadAll(file.Get(), header, HeaderBytes);
        // There is one text screen here, so the image goes back to it
        // whatever segment the header names; it must be a whole screen.
        if (header[0] != ImageMark || GetWord(header + 3) != 0 || GetWord(header + 5) != ScreenBytes)
            Fail(EINVAL, "not a screen image:");
        ReadAll(file.Get(), image, ScreenBytes);
    }
    std::memcpy(TextScreen, image, ScreenBytes);
    ++ScreenGeneration;
    if (::unlink(SaveFileName) != 0) Fail(errno, "deleting");
}
