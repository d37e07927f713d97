#include "platform/closing_lines.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/lifecycle.h"
#include "platform/write_all.h"

namespace {

struct ClosingLinesState {
    std::vector<std::string> Lines;
} state;

void WriteToStandardError() { WriteClosingLines(STDERR_FILENO, "\n"); }

}  // namespace

void AddClosingLine(std::string_view text) {
    RegisterCleanup(WriteToStandardError);
    state.Lines.emplace_back(text);
}

void WriteClosingLines(int fd, const char* lineEnd) {
    for (const std::string& line : state.Lines) {
        if (!WriteAll(fd, line + lineEnd)) break;
    }
    state.Lines.clear();
}

void ResetClosingLines() { state = ClosingLinesState{}; }
