#include "harness/door_state.h"

#include <unistd.h>

#include "door/dooropen.h"
#include "platform/closing_lines.h"

void StartDoorLibrary() {
    ResetDoorLibrary();
    DefineDoorWindows();
}

std::string ClosingLinesWritten() {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    WriteClosingLines(fds[1], "\n");
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    return out;
}
