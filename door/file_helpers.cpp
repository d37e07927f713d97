// Small text and file helpers used across the door: FileExists, TrimBoth,
// CutRange.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "door/dooropen.h"

// Anything that exists counts as present (a file, a directory, a device);
// the name counts as missing only when nothing of that name is there, so a
// file that exists but cannot be read still counts as present and its open
// reports the real reason.
void FileExists(const std::string& path, int& exists) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        exists = -1;
        return;
    }
    exists = (errno == ENOENT || errno == ENOTDIR) ? 0 : -1;
}

std::string TrimBoth(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The part before `first`, followed by the part after `last` when `last` is
// short of the end. An empty range (last before first) removes nothing.
std::string CutRange(std::string_view text, int first, int last) {
    if (first < 1) first = 1;
    if (last < first) return std::string(text);
    const int length = static_cast<int>(text.size());
    std::string result(text.substr(0, std::min(first - 1, length)));
    if (last < length) result.append(text.substr(static_cast<std::size_t>(last)));
    return result;
}
