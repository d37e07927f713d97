#include "platform/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/lifecycle.h"

namespace {

constexpr const char* Suffix = ".XXXXXX";

// Whether `entry` is ".<name>." followed by six characters of mkstemp's
// alphabet.
bool IsTemporaryOf(const char* entry, const std::string& name) {
    const std::string prefix = "." + name + ".";
    if (std::strncmp(entry, prefix.c_str(), prefix.size()) != 0) return false;
    const char* rest = entry + prefix.size();
    if (std::strlen(rest) != 6) return false;
    for (const char* c = rest; *c; ++c) {
        const bool letter = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9');
        if (!letter) return false;
    }
    return true;
}

}  // namespace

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

TemporaryFile::TemporaryFile(const std::string& target) : target_(target) {
    std::string directory, name;
    SplitPath(target, directory, name);
    std::string pattern = directory + "." + name + Suffix;
    // Exclusive creation: a name that exists, a link among them, fails.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return;
    path_ = pattern;
    fd_.Reset(fd);
    RegisterRemovalAtFatalSignal(path_.c_str());
}

TemporaryFile::~TemporaryFile() {
    if (path_.empty()) return;
    if (!renamed_) ::unlink(path_.c_str());
    ForgetRemovalAtFatalSignal(path_.c_str());
}

bool TemporaryFile::ReplaceTarget() {
    if (!fd_.Valid()) return false;
    if (::fsync(fd_.Get()) != 0) return false;
    if (!fd_.Close()) return false;
    if (::rename(path_.c_str(), target_.c_str()) != 0) return false;
    renamed_ = true;
    return true;
}

void TemporaryFile::RemoveStale(const std::string& target) {
    std::string directory, name;
    SplitPath(target, directory, name);
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return;
    const int dirFd = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name)) continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}
