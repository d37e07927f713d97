// A new file written beside the one it replaces and renamed over it, so a
// reader never finds a half-written file and a link in the target's place
// is replaced, never followed.
//
// The temporary file is ".<name>.XXXXXX" in the target's directory, created
// exclusively (never through a link). It is removed when its owner goes away
// without renaming it, and also when the program dies of a fatal signal
// meanwhile (the fatal-signal handler removes it); only SIGKILL leaves it.
// `RemoveStale` removes such files of earlier runs that were killed.
#pragma once

#include <string>

#include "platform/unique_fd.h"

class TemporaryFile {
public:
    // Creates the temporary file for `target` ("dir/NAME" or "NAME"); on
    // failure `Valid()` is false and errno says why.
    explicit TemporaryFile(const std::string& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Valid() const { return fd_.Valid(); }
    int Fd() const { return fd_.Get(); }
    const std::string& Path() const { return path_; }

    // Flushes the file to disk, closes it and renames it over the target;
    // false with errno set when any step fails (the temporary file is then
    // removed when the owner goes away).
    bool ReplaceTarget();

    // Removes every file of the temporary pattern for `target` that belongs
    // to this user: the leftovers of runs killed before their rename.
    static void RemoveStale(const std::string& target);

private:
    std::string target_;
    std::string path_;
    UniqueFd fd_;
    bool renamed_ = false;
};

// The directory part of a path with its slash ("dir/"), empty for a bare
// name, and the name after it.
void SplitPath(const std::string& path, std::string& directory, std::string& name);
