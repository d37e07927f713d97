// The start-up messages and the two ways a start-up that cannot go on ends.
#pragma once

#include <string>
#include <vector>

struct StartupLine {
    std::string Text;
    int Colour;  // PC colour number
};

// The lines to print when the configuration file name cannot be used (none
// given, the word LOCAL in its place, nothing of that name), or no lines
// when it can. The program then ends with status 0.
std::vector<StartupLine> ConfigNameProblem(const std::string& name);

// Before the door's windows show anything (the configuration, local mode
// without an answer): the lines printed plainly, then the end with `status`.
[[noreturn]] void EndStartupPlainly(const std::vector<StartupLine>& lines, int status);

// Once the windows are up (the drop file, the line): the line in the main
// window, in `colour` unless it is KeepCurrentColour, and again after the
// mirror stops; then the end with `status`.
constexpr int KeepCurrentColour = -1;
[[noreturn]] void EndStartupWithLine(const std::string& line, int status, int colour);
