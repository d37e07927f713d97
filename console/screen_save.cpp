// SaveScreen / RestoreScreen: the text screen to GW40.BSV and back, around
// the sysop's shell. The file is a memory image with a 7-byte header:
// 0xFD, segment (little-endian), offset, length, then the bytes. The screen
// comes back from the copy kept in memory, not from the file.
#include "console/screen_save.h"

#include "console/screen.h"
#include "console/window_record.h"
#include "platform/temporary_file.h"
#include "platform/write_all.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr const char* SaveFileName = "GW40.BSV";
constexpr uint8_t ImageMark = 0xFD;
constexpr int HeaderBytes = 7;

Failure Failed(const char* operation, int error) { return SystemFailure(operation, SaveFileName, error); }

void PutWord(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Zeroed storage until the first save: a session that never saves its
// screen never touches these pages.
struct SavedScreenState {
    bool Present = false;
    bool FileOurs = false;  // GW40.BSV is the file this door wrote
    dev_t Device = 0;
    ino_t Inode = 0;
    uint8_t Image[ScreenBytes]{};
};
constinit SavedScreenState SavedScreen;
}  // namespace

Failure SaveScreen() {
    // The door's own copy, which RestoreScreen gives back: nodes that share
    // a directory share the file's name, never each other's screen.
    std::memcpy(SavedScreen.Image, TextScreen, ScreenBytes);
    SavedScreen.Present = true;
    SavedScreen.FileOurs = false;

    uint8_t header[HeaderBytes];
    header[0] = ImageMark;
    PutWord(header + 1, WindowVideoSegment != 0 ? WindowVideoSegment : ColourSegment);
    PutWord(header + 3, 0);
    PutWord(header + 5, ScreenBytes);
    // Written beside its name and renamed over it: a link planted in the
    // file's place is replaced, never written through.
    TemporaryFile file(SaveFileName);
    if (!file.Valid()) return Failed("create", errno);
    if (!WriteAll(file.Fd(), header, HeaderBytes) || !WriteAll(file.Fd(), SavedScreen.Image, ScreenBytes))
        return Failed("write", errno);
    struct stat written {};
    if (::fstat(file.Fd(), &written) != 0) return Failed("write", errno);
    if (!file.ReplaceTarget()) return Failed("write", errno);
    SavedScreen.FileOurs = true;
    SavedScreen.Device = written.st_dev;
    SavedScreen.Inode = written.st_ino;
    return {};
}

Failure RestoreScreen() {
    if (!SavedScreen.Present) return OwnFailure("restore", SaveFileName, "no screen saved");
    std::memcpy(TextScreen, SavedScreen.Image, ScreenBytes);
    ++ScreenGeneration;
    SavedScreen.Present = false;
    // The file goes only while it is still the one this door wrote; another
    // node's save of the same name stays for that node.
    struct stat now {};
    if (SavedScreen.FileOurs && ::lstat(SaveFileName, &now) == 0 && now.st_dev == SavedScreen.Device &&
        now.st_ino == SavedScreen.Inode) {
        if (::unlink(SaveFileName) != 0) return Failed("delete", errno);
    }
    SavedScreen.FileOurs = false;
    return {};
}

void ResetScreenSave() { SavedScreen = SavedScreenState{}; }
