// The start-up messages about the configuration file name.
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
