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
#include "door/dooropen.h"
#include "door/failure_report.h"
#include "door/session.h"
#include "door/session_line.h"
#include "door/startup_messages.h"
#include "door/status.h"
#include "door/textfile.h"
#include "platform/clock.h"
#include "platform/closing_lines.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"
#include "serial/line.h"
#include "term/output.h"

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

// The temporary file of a replacement, removed unless it was renamed.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    void Keep() { path_.clear(); }

private:
    std::string path_;
};

void SplitPath(const std::string& path, std::string& directory, std::string& name) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        directory.clear();
        name = path;
    } else {
        directory = path.substr(0, slash + 1);  // keeps its slash
        name = path.substr(slash + 1);
    }
}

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
    DoorSession.LogoffMinute = static_cast<float>(MinuteOfDay()) + DoorSession.MinutesAllowed;
    DoorSession.MinutesLeft = MinutesLeftNow();
    DoorSession.DoorStartTime = ClockTime();
}

void FinishDropFileRead() {
    DoorSession.LocalEchoOff = 0;
    DoorSession.Foreground = 7;
}

bool SessionRunsLocal(bool fileSaysLocal) { return fileSaysLocal && !CallerLine.Stdio; }

int32_t RemoteSpeed(double fileSpeed) {
    if (fileSpeed == 0 && (CallerLine.Stdio || CallerLine.Handle >= 0)) return 38400;
    return static_cast<int32_t>(fileSpeed);
}

void ReportDropFileError(const DropFileError& error) {
    LocalColour(12, 0);
    ReportFailure({error.Message});
}

void EndWithDropFileError(const DropFileError& error) { EndStartupWithLines({error.Message}, 12); }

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

    std::string directory, name;
    SplitPath(target, directory, name);
    std::string pattern = directory + "." + name + ".XXXXXX";
    UniqueFd fd(::mkstemp(pattern.data()));
    if (fd.Get() < 0) CannotWrite(path, errno);
    TemporaryFile temporary(pattern);

    if (haveOld) {
        if (::fchmod(fd.Get(), old.st_mode & 07777) != 0) CannotWrite(path, errno);
        // The BBS's owner and group stay when the door may keep them (it may
        // run as another user, which cannot give files away).
        if (::fchown(fd.Get(), old.st_uid, old.st_gid) != 0) errno = 0;
    }
    if (!WriteAll(fd.Get(), contents)) CannotWrite(path, errno);
    if (::fsync(fd.Get()) != 0) CannotWrite(path, errno);
    if (!fd.Close()) CannotWrite(path, errno);
    if (::rename(pattern.c_str(), target.c_str()) != 0) CannotWrite(path, errno);
    temporary.Keep();

    // The rename itself reaches the disk with the directory.
    UniqueFd dir(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}
