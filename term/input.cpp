// Line input: the prompt, the wait for keys from both sides, the echo and
// erase of keys, and the warnings as the caller's time runs low.
#include "term/input.h"

#include <algorithm>
#include <cmath>

#include "console/sysop.h"
#include "console/window.h"
#include "gatewright/session.h"
#include "session/session_end.h"
#include "session/session_line.h"
#include "term/status.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "term/caller_keys.h"
#include "term/chat.h"
#include "term/codes.h"
#include "gatewright/output.h"
#include "gatewright/sysop_key.h"
#include "watch/watch_publisher.h"

// While it waits for keys the door does its housekeeping (time, idle limit,
// status line, sysop keys, chat). Between passes with nothing to do it
// sleeps in WaitForEvents until a key arrives or the next deadline comes:
// the idle limit, or the next minute (the status line's clock and the time
// warnings).
namespace {

constexpr char Enter = 13;
constexpr char Backspace = 8;
constexpr char Delete = 127;
constexpr char Escape = 27;
constexpr unsigned char ScanF10 = 68;

int64_t IdleDeadline() {
    return SessionSecond() + static_cast<int64_t>(DoorSession.IdleTimeout);
}


// The prompt, then the answer so far, then the typing colour on both sides.
void ShowInputLine(std::string_view prompt, int lineFeeds, int colour) {
    ShowColor(prompt, 0, 0, colour);
    if (lineFeeds > 0) NewLines(lineFeeds);
    int inputColour = static_cast<int>(DoorSession.InputColour);
    int background = static_cast<int>(DoorSession.Background);
    ShowTyped(DoorSession.InputText, inputColour);
    std::string seq;
    ColorSequence(seq, inputColour, background);
    LocalColour(inputColour, background);
    SendRemote(seq);
}

// Sleeps until a key arrives or the next moment a pass has something to do:
// the idle deadline (a whole second of the session clock) or the next minute.
// The next minute of the session clock at which a pass has something to do
// for the caller's time: a warning (5, 3 and 1 minutes left) or time up.
int64_t NextTimeEventMs() {
    const auto logoff = static_cast<int64_t>(std::ceil(DoorSession.LogoffMinute));
    const int64_t minute = SessionMinute();
    for (int64_t left : {5, 3, 1, 0}) {
        if (logoff - left > minute) return MomentOfSessionSecond((logoff - left) * 60);
    }
    return NowMs();
}

// While the status line is shown (the sysop's terminal, a watcher), its
// clock moves on every minute; a session nobody watches sleeps until the
// next warning, time up or the idle limit. A watcher who attaches wakes the
// wait, and the next pass draws the clock.
void SleepUntilNextDeadline(int64_t idleDeadline) {
    int64_t now = NowMs();
    // The caller's bytes that are still waiting are taken in the next pass,
    // after a look at what the wait serves.
    if (RemoteKeysLeft()) {
        WaitForEvents(now);
        return;
    }
    int64_t idleMs = MomentOfSessionSecond(idleDeadline);
    const bool shown = ScreenMirrorActive() || WatchersAttached();
    int64_t nextMs = shown ? (now / 60000 + 1) * 60000 : NextTimeEventMs();
    WaitForEvents(std::max<int64_t>(now, std::min(idleMs, nextMs)));
}

// Passes in a row that find a key are not slept between. After this many
// the loop looks into the wait without sleeping, so that a caller who keeps
// typing keeps neither signals, the sysop's keys nor watchers waiting.
constexpr int PassesBetweenWaits = 64;

bool IsLocalF10(const std::string& key) {
    return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == ScanF10;
}

}  // namespace

void AskInput(std::string_view prompt, int lineFeeds, int maxLength, int colour) {
    std::string shownClock;
    // The clock's text, taken again only when the second moves on: a
    // caller typing makes two passes a key, and the local time is most of
    // what a pass costs.
    std::string clock;
    int64_t clockSecond = -1;
    double shownMinutes = 0;
    int64_t deadline = IdleDeadline();
    ChatState chat;

    DoorSession.InputText = "";
    {
        int16_t status = 0;
        WinGetCursor(DoorSession.CurrentWindow, chat.PromptRow, chat.PromptColumn, status);
    }
    ShowInputLine(prompt, lineFeeds, colour);

    int awakePasses = 0;
    for (;;) {
        if (++awakePasses > PassesBetweenWaits) {
            WaitForEvents(NowMs());
            awakePasses = 0;
        }
        DoorSession.MinutesLeft = MinutesLeftNow();
        if (DoorSession.MinutesLeft < 7) TimeWarnings(DoorSession.MinutesLeft);

        // The closing tells the caller.
        if (SessionSecond() >= deadline) EndSession(SessionEndReason::IdleTimeOut);

        int row = 0, column = 0;
        int16_t status = 0;
        WinGetCursor(DoorSession.CurrentWindow, row, column, status);
        // An empty chat line has nothing to wrap; skipping it keeps a cursor
        // resting at column 79 from turning the wait into a spin.
        if (chat.Active && column == 79 && !DoorSession.InputText.empty()) {
            ChatWrap();
            continue;
        }

        if (const int64_t second = NowMs() / 1000; second != clockSecond) {
            clockSecond = second;
            clock = ClockTime();
        }
        if (clock != shownClock || DoorSession.MinutesLeft != shownMinutes) {
            shownClock = clock;
            shownMinutes = DoorSession.MinutesLeft;
            DrawStatusLine();
        }

        std::string key = LocalKey();
        if (!chat.Active && IsLocalF10(key)) {
            StartChat(chat, maxLength);
            continue;
        }
        if (!key.empty() && key[0] == '\0') {
            SysopKey(key, deadline);
            continue;
        }
        if (chat.Active && key.size() == 1 && key[0] == Escape) {
            EndChat(chat, maxLength);
            ShowInputLine(prompt, lineFeeds, colour);
            continue;
        }
        bool fromCaller = false;
        if (key.empty()) {
            key = RemoteKey();
            fromCaller = true;
        }
        if (key.empty()) {
            SleepUntilNextDeadline(deadline);
            awakePasses = 0;
            continue;
        }

        // Linux terminals, telnet and ssh clients send DEL for the Backspace
        // key where DOS-era terminals send BS: from the caller both erase.
        if (fromCaller && key[0] == Delete) key[0] = Backspace;
        // Other control bytes of the caller's (ESC, Tab, Ctrl-letters) are
        // neither stored nor echoed: echoed, they would act on the caller's
        // own terminal.
        if (fromCaller && static_cast<unsigned char>(key[0]) < 32 && key[0] != Enter && key[0] != Backspace)
            continue;

        if (key[0] == Enter) {
            if (chat.Active) {
                DoorSession.InputText = "";
                NewLines(1);
                continue;
            }
            break;
        }
        if (key[0] == Backspace) {
            EraseLastChar();
            continue;
        }
        if (DoorSession.AllowedKeys.find(key[0]) == std::string::npos) continue;
        if (maxLength == -1) {
            DoorSession.InputText = key;
            EchoKey(key);
            break;
        }
        if (maxLength > 0 && static_cast<int>(DoorSession.InputText.size()) >= maxLength) continue;
        DoorSession.InputText += key;
        if (chat.Active) {
            int chatColour = fromCaller ? static_cast<int>(DoorSession.InputColour) : 10;
            int background = static_cast<int>(DoorSession.Background);
            std::string seq;
            ColorSequence(seq, chatColour, background);
            LocalColour(chatColour, background);
            SendRemote(seq);
        }
        deadline = IdleDeadline();
        EchoKey(key);
    }

    if (DoorSession.SkipEnterFeed == 0) {
        NewLines(1);
    } else {
        DoorSession.SkipEnterFeed = 0;
    }
}

// Echo of an accepted key and the erase of the last one, on both sides.
void EchoKey(const std::string& key) {
    LocalPrint(key, 0);
    SendRemote(key);
}

void EraseLastChar() {
    if (DoorSession.InputText.empty()) return;
    DoorSession.InputText.pop_back();
    LocalPrint("\b \b", 0);
    SendRemote("\b \b");
}
