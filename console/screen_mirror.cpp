// The ncurses mirror: the text screen shown on the sysop's terminal.
//
// The mirror draws the whole 25 x 80 screen into ncurses whenever the
// screen has changed since the last draw; ncurses sends the terminal only
// the differences. How cells look is console/screen_render's (shared with
// the watcher). The screen's cursor is the terminal's.
#include "console/screen_mirror.h"

#include "console/sysop.h"

#include "console/screen.h"
#include "console/screen_render.h"
#include "platform/closing_lines.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

#include <fcntl.h>
#include <ncursesw/curses.h>
#include <unistd.h>

#include <cstdio>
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

void CloseStreams() {
    if (mirror.Output) std::fclose(mirror.Output);
    if (mirror.Input) std::fclose(mirror.Input);
    mirror.Output = mirror.Input = nullptr;
}

}  // namespace

bool ScreenMirrorActive() { return mirror.Screen != nullptr && !mirror.Suspended; }

bool ScreenMirrorUnicode() { return mirror.Unicode; }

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
    SetLocalKeyboard(fd, LocalKeysWaiting);
}

void RefreshScreenMirror() {
    if (!ScreenMirrorActive()) return;
    if (!mirror.DrawAll && mirror.DrawnGeneration == ScreenGeneration) return;
    Draw();
}

void SuspendScreenMirror() {
    if (!ScreenMirrorActive()) return;
    SetLocalKeyboard(-1, nullptr);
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
    SetLocalKeyboard(SysopTerminalFd(), LocalKeysWaiting);
}

void StopScreenMirror() {
    if (mirror.Screen) {
        SetLocalKeyboard(-1, nullptr);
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

// A terminal resize leaves ncurses' idea of the screen stale: draw it all.
void RedrawWholeMirror() { mirror.DrawAll = true; }
