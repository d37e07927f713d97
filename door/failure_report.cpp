// Failures that end the run: the local screen, the sysop's closing lines,
// the system log and the exit status; and the warnings that only the log
// takes.
#include "gatewright/failure_report.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gatewright/session.h"
#include "platform/clock.h"
#include "platform/closing_lines.h"
#include "gatewright/output.h"

namespace {

bool Failed = false;

// Appends whole lines to the file LFALL_LOG_FILE names; false when it is
// not set. A file that cannot be opened drops the line: a failure's screen
// and closing lines still have it.
bool WriteLogFile(const std::string& line) {
    const char* path = std::getenv("LFALL_LOG_FILE");
    if (path == nullptr || *path == '\0') return false;
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return true;
    // The time as the system log starts its lines ("Jan  2 14:05:09"), in
    // local time: an appended log tells when each failure happened.
    std::string text = LogStamp() + ("lfall[" + std::to_string(::getpid()) + "]: ") + line + "\n";
    // One write with O_APPEND: lines of several nodes never interleave.
    [[maybe_unused]] ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
    return true;
}

// Each line with the node and the drop file, to LFALL_LOG_FILE or else the
// system log at `priority`.
void LogLines(const std::vector<std::string>& lines, int priority) {
    for (const std::string& text : lines) {
        const std::string line = PrintableText(FailureLogLine(text));
        if (WriteLogFile(line)) continue;
        ::openlog("lfall", LOG_PID, LOG_USER);
        ::syslog(priority, "%s", line.c_str());
        ::closelog();
    }
}

}  // namespace

std::string WholePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::string whole = path;
    char* directory = ::getcwd(nullptr, 0);
    if (directory != nullptr) whole = std::string(directory) + "/" + path;
    std::free(directory);
    return whole;
}

std::string FailureLogLine(std::string_view text) {
    std::string where;
    if (DoorSession.Node > 0) where = "node " + std::to_string(std::lround(DoorSession.Node));
    if (!DoorSession.DropFilePath.empty()) {
        if (!where.empty()) where += ", ";
        where += "drop file " + WholePath(DoorSession.DropFilePath);
    }
    return where.empty() ? std::string(text) : where + ": " + std::string(text);
}

void LogFailure(const std::vector<std::string>& lines) {
    Failed = true;
    LogLines(lines, LOG_ERR);
}

void LogWarning(std::string_view text) { LogLines({std::string(text)}, LOG_WARNING); }

void ReportFailure(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        LocalPrint(PrintableText(line), 1);
        AddClosingLine(line);
    }
    LogFailure(lines);
}

int RunExitStatus() { return Failed ? 1 : 0; }

std::string SystemReason(std::string_view what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

void ResetFailureReport() { Failed = false; }
