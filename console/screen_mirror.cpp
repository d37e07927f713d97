// The ncurses mirror: the text screen shown on the sysop's terminal.
//
// The mirror draws the whole 25 x 80 screen into ncurses whenever the
// screen has changed since the last draw; ncurses sends the terminal only
// the differences. How cells look is console/screen_render's (shared with
// the watcher). The screen's cursor is the terminal's.
#include "console/screen_mirror.h"

#include "console/key_decoder.h"
#include "console/local_keys.h"
#include "console/screen.h"
#include "console/screen_render.h"
#include "console/sysop_tty.h"
#include "platform/closing_lines.h"
#include "platform/lifecycle.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

#include <fcntl.h>
#include <ncursesw/curses.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {
struct Mirror {
    SCREEN* Screen = nullptr;
    FILE* Output = nullptr;
    FILE* Input = nullptr;
    bool Suspended = false;
    bool Unicode = false;
    ScreenRenderStyle Style;
    uint64_t DrawnGeneration = 0;
    bool DrawAll = true;
    bool StopRegistered = false;
} mirror;

void Draw() {
    DrawTextCells(TextScreen, ScreenCursorRow, ScreenCursorColumn, mirror.Style);
    if (mirror.DrawAll) clearok(curscr, TRUE);
    refresh();
    mirror.DrawnGeneration = ScreenGeneration;
    mirror.DrawAll = false;
}

// A stdio stream of its own on the terminal (ncurses wants two), closed on
// exec so the shell does not inherit it.
FILE* StreamOn(int fd, const char* mode) {
    UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy.Valid()) return nullptr;
    FILE* stream = ::fdopen(copy.Get(), mode);
    if (stream) copy.Release();
    return stream;
}

// The local keys' source while the mirror reads the terminal.
void DrainKeys(std::deque<std::string>& keys) {
    // A terminal resize leaves ncurses' idea of the screen stale.
    if (ReadCursesKeys(keys, mirror.Unicode)) mirror.DrawAll = true;
}

// The terminal's keys go to the local key queue, and its descriptor to the
// program's wait, while the mirror reads it; fd -1: neither.
void ReadKeysFrom(int fd) {
    SetLocalKeySource(fd >= 0 ? DrainKeys : nullptr);
    SetLocalKeyboard(fd, fd >= 0 ? LocalKeysWaiting : nullptr);
}

void CloseStreams() {
    if (mirror.Output) std::fclose(mirror.Output);
    if (mirror.Input) std::fclose(mirror.Input);
    mirror.Output = mirror.Input = nullptr;
}

}  // namespace

bool ScreenMirrorActive() { return mirror.Screen != nullptr && !mirror.Suspended; }

void StopScreenMirrorAtEnd() {
    if (mirror.StopRegistered) return;
    mirror.StopRegistered = true;
    RegisterCleanup(StopScreenMirror);
}

void StartScreenMirror() {
    StopScreenMirrorAtEnd();
    const int fd = SysopTerminalFd();
    if (fd < 0 || mirror.Screen) return;
    mirror.Unicode = UseTerminalLocale();
    mirror.Output = StreamOn(fd, "w");
    mirror.Input = StreamOn(fd, "r");
    if (mirror.Output && mirror.Input) mirror.Screen = newterm(nullptr, mirror.Output, mirror.Input);
    if (!mirror.Screen) {
        CloseStreams();
        return;
    }
    set_term(mirror.Screen);
    mirror.Style = StartScreenRender(mirror.Unicode);
    mirror.Suspended = false;
    mirror.DrawAll = true;
    Draw();
    ReadKeysFrom(fd);
}

void RefreshScreenMirror() {
    if (!ScreenMirrorActive()) return;
    if (!mirror.DrawAll && mirror.DrawnGeneration == ScreenGeneration) return;
    Draw();
}

void SuspendScreenMirror() {
    if (!ScreenMirrorActive()) return;
    ReadKeysFrom(-1);
    def_prog_mode();
    endwin();
    mirror.Suspended = true;
}

void ResumeScreenMirror() {
    if (!mirror.Screen || !mirror.Suspended) return;
    reset_prog_mode();
    mirror.Suspended = false;
    mirror.DrawAll = true;
    Draw();
    ReadKeysFrom(SysopTerminalFd());
}

void StopScreenMirror() {
    if (mirror.Screen) {
        ReadKeysFrom(-1);
        if (!mirror.Suspended) endwin();
        delscreen(mirror.Screen);
        mirror.Screen = nullptr;
        CloseStreams();
        mirror.Suspended = false;
    }
    const int fd = SysopTerminalFd();
    if (fd >= 0) {
        WriteClosingLines(fd, TerminalLineEnd(fd));
    } else {
        WriteClosingLines(STDERR_FILENO, "\n");
    }
}

