#include "platform/closing_lines.h"

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/lifecycle.h"
#include "platform/write_all.h"

namespace {

struct ClosingLinesState {
    std::vector<std::string> Lines;
} state;

void WriteToStandardError() { WriteClosingLines(STDERR_FILENO, "\n"); }

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string printable(text);
    for (char& c : printable) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = '?';
    }
    return printable;
}

void AddClosingLine(std::string_view text) {
    RegisterCleanup(WriteToStandardError);
    state.Lines.push_back(PrintableText(text));
}

void WriteClosingLines(int fd, const char* lineEnd) {
    for (const std::string& line : state.Lines) {
        if (!WriteAll(fd, line + lineEnd)) break;
    }
    state.Lines.clear();
}

std::vector<std::string> TakeClosingLines() { return std::exchange(state.Lines, {}); }

void ResetClosingLines() { state = ClosingLinesState{}; }
