// The start-up messages and the two ways a start-up that cannot go on ends.
#pragma once

#include <string>
#include <vector>

struct StartupLine {
    std::string Text;
    int Colour;  // PC colour number
};

// The lines to print when the configuration file name cannot be used (none
// given, the word LOCAL in its place, nothing of that name, with the
// system's reason), or no lines when it can. The program then ends with
// status 1.
std::vector<StartupLine> ConfigNameProblem(const std::string& name);

// Both end the program with status 1 and send the lines to the system log
// (gatewright/failure_report.h): a start-up that cannot go on is a failure.
//
// Before the door's windows show anything (the configuration, local mode
// without an answer): the lines printed plainly.
// Lines of either kind are shown as PrintableText: they may quote a path or
// a file's text.
[[noreturn]] void EndStartupPlainly(const std::vector<StartupLine>& lines);

// Once the windows are up (the drop file, the line): the lines in the main
// window, in `colour` unless it is KeepCurrentColour, and again after the
// mirror stops. The first is the message, the next ones name the file or
// device and the reason.
constexpr int KeepCurrentColour = -1;
[[noreturn]] void EndStartupWithLines(const std::vector<std::string>& lines, int colour);

// The start-up check (lfall CHECK) runs the start-up's own steps and goes on
// past a step that fails: while it runs, the two endings above throw
// StartupProblem with their lines instead, and show, keep and log nothing.
struct StartupProblem {
    std::vector<std::string> Lines;
};
void SetStartupCheck(bool running);
bool StartupCheckRunning();
