// A failure that ends the run, told where a sysop will find it.
//
// A door started by a BBS daemon has no screen anybody watches, so every
// line that ends the program because something failed goes three ways: onto
// the local screen (or the plain console before the mirror starts), into
// the lines kept for the sysop's terminal after the mirror stops, and into
// the system log (syslog, ident "lfall", facility LOG_USER) with the node
// and the drop file it was about. The run then ends with status 1; a normal
// end is status 0.
//
// LFALL_LOG_FILE names a file that takes the log lines (appended, one a
// line, each starting with the local date and time as the system log's
// lines do: "Jan  2 14:05:09 lfall[812]: ...") in place of the system log:
// for a door server without a logger, and for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A path relative to the door's directory made whole from the current
// directory: the log and the sysop's lines are read far from it.
std::string WholePath(const std::string& path);

// The log line for a failure: "node N, drop file P: text", the node and the
// drop file left out while the start-up has not found them yet; a relative
// drop-file path is made whole from the current directory.
std::string FailureLogLine(std::string_view text);

// Sends the lines to the system log (or LFALL_LOG_FILE) and remembers that
// the run failed. Shows nothing.
void LogFailure(const std::vector<std::string>& lines);

// For what the sysop must mend though the session goes on without it (a
// session that cannot be watched): one line, as a failure's, to the same
// log at warning level. The run's status stays as it is.
void LogWarning(std::string_view text);

// The lines on the local screen in the current colour, kept for the sysop
// after the mirror stops, and logged; the run will end with status 1.
// (A start-up that cannot go on ends through door/startup_messages.h.)
void ReportFailure(const std::vector<std::string>& lines);

// 1 once a failure was reported or logged, else 0: the status of a session
// that ends through the door's closing.
int RunExitStatus();

// The detail line of a system error: "<what>: <strerror(error)>".
std::string SystemReason(std::string_view what, int error);

// Forgets the failures (for tests run one after another in one process).
void ResetFailureReport();
