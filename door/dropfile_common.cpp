#include "door/dropfile_common.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "console/sysop.h"
#include "gatewright/failure_report.h"
#include "gatewright/session.h"
#include "door/comm_open.h"
#include "session/session_line.h"
#include "door/startup_messages.h"
#include "term/status.h"
#include "door/textfile.h"
#include "platform/clock.h"
#include "platform/closing_lines.h"
#include "platform/temporary_file.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"
#include "serial/line.h"
#include "gatewright/output.h"

namespace {

// A directory stream closed when it goes out of scope.
class Dir {
public:
    explicit Dir(const std::string& path) : dir_(::opendir(path.c_str())) {}
    ~Dir() {
        if (dir_) ::closedir(dir_);
    }
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

[[noreturn]] void CannotWrite(const std::string& path, int error) {
    throw DropFileError{"Drop file ( " + path + " ) could not be written back: " + std::strerror(error)};
}

}  // namespace

std::string FindInAnyCase(const std::string& path) {
    int exists = 0;
    FileExists(path, exists);
    if (exists) return path;
    std::string directory, name;
    SplitPath(path, directory, name);
    if (name.empty()) return {};
    Dir dir(directory.empty() ? "." : directory);
    if (!dir.get()) return {};
    std::string found;
    int matches = 0;
    while (dirent* entry = ::readdir(dir.get())) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            ++matches;
        }
    }
    if (matches != 1) return {};
    return directory + found;
}

void StartDropFileRead() {
    DoorSession.DataBits = 8;
    DoorSession.SysopName = DoorSession.SysopFirstName + " " + DoorSession.SysopLastName;
    std::string found = FindInAnyCase(DoorSession.DropFilePath);
    if (found.empty()) {
        // The name as given, and why the system has nothing under it (a
        // missing directory, no permission to look).
        struct stat info {};
        int error = ::stat(DoorSession.DropFilePath.c_str(), &info) != 0 ? errno : ENOENT;
        EndStartupWithLines({"Could not find ( " + DoorSession.DropFilePath + " )!",
                             SystemReason(DoorSession.DropFilePath, error)},
                            12);
    }
    DoorSession.DropFilePath = found;
}

void SplitCallerName() {
    const std::string& name = DoorSession.CallerName;
    std::size_t blank = name.find(' ');
    if (blank == std::string::npos) {
        DoorSession.FirstName = name;
        DoorSession.LastName.clear();
    } else {
        DoorSession.FirstName = name.substr(0, blank);
        DoorSession.LastName = name.substr(blank + 1);
    }
}

void OpenLineAndStartClock(const std::string& irqText, const std::string& addressText) {
    if (DoorSession.BaudRate != 1) CommOpen(irqText, addressText);
    // On the session's clock, as MinutesLeftNow counts: real minutes since
    // the start day's midnight. The wall clock's minute would be an hour
    // off on the days daylight saving time begins or ends.
    DoorSession.LogoffMinute = static_cast<float>(SessionMinute()) + DoorSession.MinutesAllowed;
    DoorSession.MinutesLeft = MinutesLeftNow();
    DoorSession.DoorStartTime = ClockTime();
}

void FinishDropFileRead() {
    DoorSession.LocalEchoOff = 0;
    DoorSession.Foreground = 7;
}

bool SessionRunsLocal(bool fileSaysLocal) { return fileSaysLocal && !CallerLineIsNamed(); }

int32_t RemoteSpeed(int32_t fileSpeed) {
    if (fileSpeed == 0 && (CallerLineIsNamed() || CallerLine.Handle >= 0)) return 38400;
    return fileSpeed;
}

void ReportDropFileError(const DropFileError& error) {
    LocalColour(12, 0);
    ReportFailure({error.Message});
}

void EndWithDropFileError(const DropFileError& error) { EndStartupWithLines({error.Message}, 12); }

namespace {

// The contents written over the old ones in the file itself: for a drop file
// the door may write but whose directory it may not (a file of mode 0666 in
// a directory of root's). Not atomic, but the write-back is not lost.
bool RewriteInPlace(const std::string& target, const std::string& contents) {
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid()) return false;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return false;
    }
    // Room for longer contents is taken first, so a full disk fails before
    // a byte of the old file changes.
    const off_t length = static_cast<off_t>(contents.size());
    if (length > info.st_size) {
        if (int error = ::posix_fallocate(fd.Get(), 0, length); error != 0) {
            errno = error;
            return false;
        }
    }
    return WriteAll(fd.Get(), contents) && ::ftruncate(fd.Get(), length) == 0 &&
           ::fsync(fd.Get()) == 0 && fd.Close();
}

}  // namespace

void ReplaceDropFile(const std::string& path, const std::string& contents) {
    // A drop file reached through a link is replaced where it really lies,
    // so the link the BBS set up stays.
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat old {};
    bool haveOld = ::stat(target.c_str(), &old) == 0;

    TemporaryFile::RemoveStale(target);
    TemporaryFile temporary(target);
    if (!temporary.Valid()) {
        // The directory refuses a new file: the old one is rewritten.
        const bool refused = errno == EACCES || errno == EPERM;
        if (!refused || !haveOld) CannotWrite(path, errno);
        if (!RewriteInPlace(target, contents)) CannotWrite(path, errno);
        return;
    }
    if (haveOld) {
        if (::fchmod(temporary.Fd(), old.st_mode & 07777) != 0) CannotWrite(path, errno);
        // The BBS's owner and group stay when the door may keep them (it may
        // run as another user, which cannot give files away).
        if (::fchown(temporary.Fd(), old.st_uid, old.st_gid) != 0) errno = 0;
    }
    if (!WriteAll(temporary.Fd(), contents)) CannotWrite(path, errno);
    if (!temporary.ReplaceTarget()) CannotWrite(path, errno);

    // The rename itself reaches the disk with the directory.
    std::string directory, name;
    SplitPath(target, directory, name);
    UniqueFd dir(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

DropFileState DropFiles;

void ResetDropFiles() { DropFiles = DropFileState{}; }
