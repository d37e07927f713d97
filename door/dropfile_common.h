// The steps every drop-file reader takes around its own format, finding the
// drop file whatever the case of its name, the one clear line a bad drop
// file ends the program with, and replacing a drop file safely on the way
// out.
//
// A reader runs, in this order: StartDropFileRead (data bits 8, the sysop's
// name, the file found or the program ended), its own items, SplitCallerName
// where the format has a full name, OpenLineAndStartClock (the caller's line
// and the time fields), its own flags and node, FinishDropFileRead.
#pragma once

#include <cstdint>
#include <string>

#include "door/dropfile_items.h"

// Data bits 8, `SysopName`, and the drop file found: when `DropFilePath`
// names no file, the one file of that directory whose name matches it
// ignoring case is taken instead (and `DropFilePath` becomes its path);
// with none, "Could not find ( path )!" in light red, a line with the
// system's reason, and the program ends with status 1.
void StartDropFileRead();

// The path of the file `path` names, found in any case: `path` itself when
// it exists, else the one entry of its directory whose name matches it
// ignoring case; empty when there is none or more than one.
std::string FindInAnyCase(const std::string& path);

// `FirstName` and `LastName` from `CallerName`, split at its first blank.
void SplitCallerName();

// The caller's line opened when the session is remote, then the time
// fields: `LogoffMinute`, `MinutesLeft`, `DoorStartTime`.
void OpenLineAndStartClock(const std::string& irqText, const std::string& addressText);

// `LocalEchoOff` 0, `Foreground` 7.
void FinishDropFileRead();

// Whether the session runs local when the drop file says `fileSaysLocal`:
// with STDIO the caller is always remote.
bool SessionRunsLocal(bool fileSaysLocal);
// The speed of a remote session: the file's speed, or 38400 with STDIO or an
// inherited handle when the file gives none.
int32_t RemoteSpeed(int32_t fileSpeed);

// The error line locally in light red, kept for the sysop after the screen
// mirror stops and logged (gatewright/failure_report.h): the run's status is 1.
void ReportDropFileError(const DropFileError& error);
// The same, then the program ends with status 1. The file is untouched.
[[noreturn]] void EndWithDropFileError(const DropFileError& error);

// Runs a reader's item reading; a bad drop file ends the program with its
// one clear line.
template <class Items>
void ReadDropFileItems(Items&& items) {
    try {
        items();
    } catch (const DropFileError& error) {
        EndWithDropFileError(error);
    }
}

// Runs a writer; a drop file that cannot be read back or written is
// reported and left as it was.
template <class Writer>
void WriteDropFileSafely(Writer&& writer) {
    try {
        writer();
    } catch (const DropFileError& error) {
        ReportDropFileError(error);
    }
}

// Replaces the file at `path` with `contents` atomically: a temporary file
// in the same directory (platform/temporary_file.h), written and flushed to
// disk, given the old file's mode, then renamed over the old one. The BBS
// never finds a half-written file; a failure leaves the old file as it was
// and throws DropFileError. Temporary files of killed runs are removed
// first. When no file can be created in the directory, the old file is
// rewritten in place instead; only when that fails too is it a failure.
void ReplaceDropFile(const std::string& path, const std::string& contents);

// What a reader leaves for its writer.
struct DropFileState {
    // CALLINFO.BBS: whether the caller was remote when the file was read.
    bool CallerWasRemote = false;
};
extern DropFileState DropFiles;
void ResetDropFiles();

