// What an operation that failed hands back to its caller: the operation,
// what it was done to, and why.
//
// The library's one way of telling a failure. An operation that can fail
// returns a Failure, empty when it worked; what it makes comes back through
// a reference beside it. The caller decides what follows: try again, go on
// without, print the program's own line, raise the game's error, or tell the
// sysop through gatewright/failure_report.h, the one way a failure reaches
// the sysop's screen, the log and the exit status. Nothing below that decides
// for it by logging, printing or ending the program.
//
// A reason is the system's (an errno value) or one of ours ("not a
// directory"). Everything here is inline: units that stand on nothing but
// the system (the score store) use it without linking the platform library.
#pragma once

#include <cstring>
#include <string>
#include <utility>

struct [[nodiscard]] Failure {
    // What was being done ("open", "lock", "connect"), as the messages that
    // name it say it; empty when the target and the reason say enough.
    std::string Operation;
    // What it was done to: a path, a port, "handle 5".
    std::string Target;
    // The system's reason, 0 for one of ours.
    int Errno = 0;
    // Our reason when there is no errno value.
    std::string Why;

    explicit operator bool() const { return Errno != 0 || !Why.empty(); }

    // "No such file or directory", or our reason.
    std::string Reason() const { return Why.empty() ? std::string(std::strerror(Errno)) : Why; }
    // The usual line: "<target>: <reason>".
    std::string Text() const { return Target + ": " + Reason(); }
};

// A failure with the system's reason; `error` is errno as the call left it.
inline Failure SystemFailure(std::string operation, std::string target, int error) {
    return Failure{std::move(operation), std::move(target), error, {}};
}

// A failure with a reason of ours.
inline Failure OwnFailure(std::string operation, std::string target, std::string why) {
    return Failure{std::move(operation), std::move(target), 0, std::move(why)};
}
