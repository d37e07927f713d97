// The watcher's view: ncurses on this terminal, the session's screen as it
// sends it, keys decoded as the door's own terminal decodes them.
#include "session_view.h"

#include <ncursesw/curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "console/key_decoder.h"
#include "console/screen.h"
#include "console/screen_render.h"
#include "watch/watch_connection.h"

namespace {
constexpr char Escape = 27;
// A session busy with something else still answers at its next wait.
constexpr int AnswerWaitMs = 5000;

volatile sig_atomic_t stopRequested = 0;
void NoteStop(int) { stopRequested = 1; }

struct View {
    WatchConnection Connection;
    uint8_t Cells[ScreenBytes];
    int CursorRow = 1, CursorColumn = 1;
    WatchInfo Info;
    bool HoldsKeys = false;
    bool Chatting = false;  // a chat this watcher started and has not ended
    bool DrawAll = true;
    bool Detach = false;
    bool GaveWay = false;  // the session gave this watcher's place to a newer one
    std::string Ended;  // why the view ended, shown after ncurses stops
    ScreenRenderStyle Style;
};

void Draw(View& view) {
    erase();
    DrawTextCells(view.Cells, view.CursorRow, view.CursorColumn, view.Style);
    // A terminal taller than the screen has room for a line of its own.
    if (LINES > ScreenRows) {
        std::string line = "node " + std::to_string(view.Info.Node) + "  " + view.Info.Caller + "  " +
                           view.Info.Topic + "  " + std::to_string(view.Info.MinutesLeft) + " min left  " +
                           (view.HoldsKeys ? "keys: yours" : "view only") + "  q detaches";
        attrset(A_REVERSE);
        mvaddnstr(ScreenRows, 0, line.c_str(), COLS);
        attrset(A_NORMAL);
        const int shown = TerminalRowOf(view.CursorRow - 1);
        move(shown < 0 ? 0 : shown, view.CursorColumn - 1);
    }
    if (view.DrawAll) clearok(curscr, TRUE);
    view.DrawAll = false;
    refresh();
}

// The sysop's shell, here: ncurses steps aside, the shell runs on this
// terminal as a child of this program, the screen comes back.
void RunShell(View& view) {
    def_prog_mode();
    endwin();
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE}) ::signal(s, SIG_DFL);
        const char* shell = std::getenv("SHELL");
        if (!shell || !*shell) shell = "/bin/sh";
        ::execl(shell, shell, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child > 0) {
        // The shell's Ctrl-C is the shell's, not this program's.
        struct sigaction ignore {}, oldInt {}, oldQuit {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGINT, &ignore, &oldInt);
        ::sigaction(SIGQUIT, &ignore, &oldQuit);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
    }
    reset_prog_mode();
    view.DrawAll = true;
    Draw(view);
    view.Connection.Send(WatchFrame::ShellDone, "");
}

// Everything the session sent so far; false when it has gone.
bool TakeFrames(View& view) {
    uint8_t kind = 0;
    std::string payload;
    bool changed = false;
    while (view.Connection.Next(kind, payload)) {
        if (kind == WatchFrame::Screen) {
            if (!ApplyScreenUpdate(payload, view.Cells, view.CursorRow, view.CursorColumn)) return false;
            changed = true;
        } else if (kind == WatchFrame::Info) {
            DecodeWatchInfo(payload, view.Info);
            changed = true;
        } else if (kind == WatchFrame::Role && payload.size() == 1) {
            view.HoldsKeys = payload[0] == 1;
            changed = true;
        } else if (kind == WatchFrame::Bell) {
            beep();
        } else if (kind == WatchFrame::GaveWay) {
            view.GaveWay = true;
            view.Ended = "lfall-watch: node " + std::to_string(view.Info.Node) +
                         ": a newer watcher took this place (every place was taken)";
            return false;
        } else if (kind == WatchFrame::Shell) {
            if (changed) Draw(view);
            changed = false;
            RunShell(view);
        }
    }
    if (changed) Draw(view);
    return true;
}

bool IsKey(const std::string& key, char scan) { return key.size() == 2 && key[0] == '\0' && key[1] == scan; }

void TakeKeys(View& view) {
    std::deque<std::string> keys;
    if (ReadCursesKeys(keys, view.Style.Unicode)) {
        view.DrawAll = true;
        Draw(view);
    }
    std::string out;
    for (const std::string& key : keys) {
        if (key == "q" && (!view.HoldsKeys || !view.Chatting)) {
            view.Detach = true;
            break;
        }
        if (!view.HoldsKeys) continue;
        if (IsKey(key, SysopScan::F10)) view.Chatting = true;
        if (key.size() == 1 && key[0] == Escape) view.Chatting = false;
        out += key;
    }
    if (!out.empty()) view.Connection.Send(WatchFrame::Keys, out);
}

void StartCurses(View& view) {
    const bool unicode = UseTerminalLocale();
    initscr();
    view.Style = StartScreenRender(unicode);
}

void Run(View& view) {
    for (;;) {
        if (stopRequested || view.Detach) return;
        pollfd fds[2] = {{view.Connection.Fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno != EINTR) return;
            // A resize comes in as a key.
            TakeKeys(view);
            continue;
        }
        if (fds[0].revents) {
            if (!view.Connection.Receive(0) || !TakeFrames(view)) {
                if (!view.GaveWay) view.Ended = "The session on node " + std::to_string(view.Info.Node) + " has ended.";
                return;
            }
        }
        if (fds[1].revents & POLLIN) TakeKeys(view);
        // This terminal closed: detach.
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return;
    }
}
}  // namespace

int ViewSession(const std::string& socketPath) {
    View view;
    ClearTextScreen();
    std::memcpy(view.Cells, TextScreen, ScreenBytes);
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "lfall-watch: watching a node needs a terminal\n");
        return 1;
    }
    if (const Failure failure = view.Connection.Connect(socketPath)) {
        std::fprintf(stderr, "lfall-watch: %s\n", failure.Text().c_str());
        return 1;
    }
    // The session's first answer says whether this watcher has a place.
    uint8_t kind = 0;
    std::string payload;
    if (!view.Connection.Send(WatchFrame::Hello, std::string(1, static_cast<char>(HelloView))) ||
        !ReceiveFrame(view.Connection, kind, payload, AnswerWaitMs)) {
        std::fprintf(stderr, "lfall-watch: %s: the session is busy; it did not answer\n", socketPath.c_str());
        return 1;
    }
    if (kind == WatchFrame::Info) DecodeWatchInfo(payload, view.Info);
    struct sigaction stop {};
    stop.sa_handler = NoteStop;
    for (int s : {SIGTERM, SIGHUP}) ::sigaction(s, &stop, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    StartCurses(view);
    Draw(view);
    // What came with the first answer (the screen, the role).
    if (TakeFrames(view)) Run(view);
    endwin();
    if (view.GaveWay) {
        std::fprintf(stderr, "%s\n", view.Ended.c_str());
        return 1;
    }
    if (!view.Ended.empty()) std::printf("%s\n", view.Ended.c_str());
    return 0;
}
