// The run directory: found, created private, checked before use.
#include "watch/run_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
std::string Chosen(const std::string& named) { return named.empty() ? DefaultRunDirectory() : named; }

Failure Safe(const std::string& dir) {
    struct stat found {};
    if (::lstat(dir.c_str(), &found) != 0) return SystemFailure("check", dir, errno);
    if (!S_ISDIR(found.st_mode)) return OwnFailure("check", dir, "not a directory");
    if (found.st_uid != ::geteuid()) return OwnFailure("check", dir, "owned by another user");
    if ((found.st_mode & 077) != 0) return OwnFailure("check", dir, "open to other users (it must be mode 0700)");
    return {};
}
}  // namespace

std::string DefaultRunDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') return std::string(runtime) + "/lfall";
    const uid_t uid = ::geteuid();
    if (uid == 0) return "/run/lfall";
    return "/tmp/lfall-" + std::to_string(uid);
}

Failure PrepareRunDirectory(const std::string& named, std::string& dir) {
    dir = Chosen(named);
    if (::mkdir(dir.c_str(), 0700) == 0) {
        // The umask may have taken more than group and other bits.
        ::chmod(dir.c_str(), 0700);
    } else if (errno != EEXIST) {
        return SystemFailure("make", dir, errno);
    }
    return Safe(dir);
}

Failure CheckRunDirectory(const std::string& named, std::string& dir) {
    dir = Chosen(named);
    return Safe(dir);
}

std::string NodeSocketPath(const std::string& dir, int node) {
    return dir + "/node" + std::to_string(node) + ".sock";
}

int NodeOfSocketName(const std::string& name) {
    constexpr std::string_view Prefix = "node", Suffix = ".sock";
    if (name.size() <= Prefix.size() + Suffix.size() || name.compare(0, Prefix.size(), Prefix) != 0 ||
        name.compare(name.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
        return -1;
    const std::string digits = name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(digits.c_str());
}
