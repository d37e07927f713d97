#include "game/failure_codes.h"

#include <cerrno>

namespace {

struct ErrnoCode {
    int Error;
    int Code;
};

// errno values and the codes the game reports for them. The first four
// groups are the game's own vocabulary; the rest keep the numbers the
// sysop knows from DOS-era BASIC file errors, so a report reads the same.
// Anything not listed is 51 (internal error).
constexpr ErrnoCode CodeTable[] = {
    {ENOENT, 53},        // file not found
    {EACCES, 70},        // permission denied
    {EPERM, 70},
    {EBUSY, 70},
    {EAGAIN, 70},        // a lock held by another node
#if EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK, 70},
#endif
    {ENOTDIR, 75},       // path or file access error
    {EISDIR, 75},
    {ENAMETOOLONG, 75},
    {ELOOP, 75},
    {EROFS, 75},
    {EBADF, 52},         // bad file name or number
    {EEXIST, 58},        // file already exists
    {EIO, 57},           // device I/O error
    {ENOSPC, 61},        // disk full
    {EDQUOT, 61},
    {EFBIG, 61},
    {EMFILE, 67},        // too many files
    {ENFILE, 67},
    {ENXIO, 68},         // device unavailable
    {ENODEV, 68},
    {EXDEV, 74},         // rename across disks
    {ENOMEM, 7},         // out of memory
    {EINVAL, 5},         // illegal function call
};

constexpr int InternalErrorCode = 51;

}  // namespace

int FailureCodeOf(int error) {
    for (const ErrnoCode& entry : CodeTable)
        if (entry.Error == error) return entry.Code;
    return InternalErrorCode;
}

void FailWithErrno(int error) { throw GameFailure{FailureCodeOf(error), false}; }

void FailWithCode(int code) { throw GameFailure{code, false}; }
