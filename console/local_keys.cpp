// Local keys: read from the sysop's terminal through ncurses without
// waiting and decoded into what the door's key handling expects: one
// character, or NUL followed by the key's scan code for the sysop's
// function state.Keys. Everything ncurses holds is drained into the queue on
// each read, so no key sits in ncurses' buffer while the wait sleeps.
#include "console/local_keys.h"

#include "console/sysop.h"

#include <ncursesw/curses.h>

#include <deque>
#include <string>

namespace {
constexpr int Escape = 27;

// Scan codes of the sysop's state.Keys.
constexpr char ScanF3 = 61, ScanF4 = 62, ScanF5 = 63, ScanF7 = 65, ScanF8 = 66, ScanF10 = 68;
constexpr char ScanAltX = 45, ScanAltN = 49;

struct LocalKeysState {
    // Decoded keys, each a string of one character or NUL + scan code.
    std::deque<std::string> Keys;
} state;

void QueueScan(char scan) { state.Keys.push_back(std::string(1, '\0') + scan); }
void QueueChar(char c) { state.Keys.push_back(std::string(1, c)); }

// ESC followed by a key: Alt-X and Alt-N as xterm sends them with the meta
// key sending ESC; anything else is ESC and then that key.
bool QueueAltForm(int key) {
    if (key == 'x' || key == 'X') {
        QueueScan(ScanAltX);
        return true;
    }
    if (key == 'n' || key == 'N') {
        QueueScan(ScanAltN);
        return true;
    }
    return false;
}

void QueueKey(int key) {
    switch (key) {
    case KEY_F(3): QueueScan(ScanF3); return;
    case KEY_F(4): QueueScan(ScanF4); return;
    case KEY_F(5): QueueScan(ScanF5); return;
    case KEY_F(7): QueueScan(ScanF7); return;
    case KEY_F(8): QueueScan(ScanF8); return;
    case KEY_F(10): QueueScan(ScanF10); return;
    case KEY_ENTER:
    case '\r':
    case '\n': QueueChar('\r'); return;
    case KEY_BACKSPACE:
    case 127:
    case 8: QueueChar('\b'); return;
    case KEY_RESIZE: RedrawWholeMirror(); return;
    // The meta forms of Alt-X and Alt-N (the eighth bit set).
    case 0xF8:
    case 0xD8: QueueScan(ScanAltX); return;
    case 0xEE:
    case 0xCE: QueueScan(ScanAltN); return;
    default: break;
    }
    // Other function and cursor keys mean nothing to the door; bytes above
    // 127 are parts of characters the door cannot take from the keyboard.
    if (key >= 0 && key < 128) QueueChar(static_cast<char>(key));
}
}  // namespace

void DrainTerminalKeys() {
    if (!ScreenMirrorActive()) return;
    for (int key = getch(); key != ERR; key = getch()) {
        if (key != Escape) {
            QueueKey(key);
            continue;
        }
        const int next = getch();
        if (next == ERR) {
            QueueChar(static_cast<char>(Escape));
            break;
        }
        if (QueueAltForm(next)) continue;
        QueueChar(static_cast<char>(Escape));
        if (next == Escape)
            ungetch(next);
        else
            QueueKey(next);
    }
}

void ForgetLocalKeys() { state.Keys.clear(); }

std::string LocalKey() {
    if (state.Keys.empty()) DrainTerminalKeys();
    if (state.Keys.empty()) return "";
    std::string key = std::move(state.Keys.front());
    state.Keys.pop_front();
    return key;
}

// Only the queue: bytes not yet read wake the wait through the terminal's
// descriptor, and a read leaves nothing behind in ncurses.
bool LocalKeyPending() { return !state.Keys.empty(); }

bool LocalKeysWaiting() {
    DrainTerminalKeys();
    return !state.Keys.empty();
}

void QueueLocalKeys(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0' && i + 1 < text.size()) {
            QueueScan(text[i + 1]);
            ++i;
        } else {
            QueueChar(text[i]);
        }
    }
}
