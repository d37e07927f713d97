#include "door/startup_messages.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "console/sysop.h"
#include "gatewright/failure_report.h"
#include "session/text_helpers.h"
#include "door/textfile.h"
#include "platform/closing_lines.h"
#include "platform/lifecycle.h"
#include "gatewright/output.h"

namespace {

constexpr int LightRed = 12;
constexpr int Yellow = 14;

bool CheckRunning = false;

void AddExamples(std::vector<StartupLine>& lines) {
    lines.push_back({"Example: DOOR DOORCONF.CFG        (for local or remote use)", Yellow});
    lines.push_back({"         DOOR DOORCONF.CFG LOCAL  (for local mode use)", Yellow});
}

}  // namespace

std::vector<StartupLine> ConfigNameProblem(const std::string& name) {
    std::vector<StartupLine> lines;
    if (name.empty()) {
        lines.push_back({"No configuration file given!", LightRed});
        AddExamples(lines);
    } else if (UpperAscii(name) == "LOCAL") {
        lines.push_back({"Must still include a configuration file for local mode use!", LightRed});
        AddExamples(lines);
    } else {
        int exists = 0;
        FileExists(name, exists);
        if (exists == 0) {
            struct stat info {};
            int error = ::stat(name.c_str(), &info) != 0 ? errno : ENOENT;
            lines.push_back({"Configuration file ( " + name + " ) not found!", LightRed});
            lines.push_back({name + ": " + std::strerror(error), LightRed});
        }
    }
    return lines;
}

void EndStartupPlainly(const std::vector<StartupLine>& lines) {
    if (CheckRunning) {
        StartupProblem problem;
        for (const StartupLine& line : lines)
            if (line.Colour == LightRed && !line.Text.empty()) problem.Lines.push_back(line.Text);
        throw problem;
    }
    std::vector<std::string> logged;
    for (const StartupLine& line : lines) {
        PlainPrintLine(PrintableText(line.Text), line.Colour);
        if (!line.Text.empty()) logged.push_back(line.Text);
    }
    LogFailure(logged);
    EndProgram(1);
}

void EndStartupWithLines(const std::vector<std::string>& lines, int colour) {
    if (CheckRunning) throw StartupProblem{lines};
    if (colour != KeepCurrentColour) LocalColour(colour, 0);
    ReportFailure(lines);
    EndProgram(1);
}

void SetStartupCheck(bool running) { CheckRunning = running; }

bool StartupCheckRunning() { return CheckRunning; }
