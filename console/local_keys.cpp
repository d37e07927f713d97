// Local keys: read from the sysop's terminal through ncurses without
// waiting and decoded into what the door's key handling expects: one
// character, or NUL followed by the key's scan code for the sysop's
// function keys. Everything ncurses holds is drained into the queue on
// each read, so no key sits in ncurses' buffer while the wait sleeps.
#include "console/local_keys.h"

#include "console/cp437.h"
#include "console/screen_mirror.h"
#include "console/sysop.h"

#include <ncursesw/curses.h>

#include <deque>
#include <string>

namespace {
constexpr int Escape = 27;

// Scan codes of the sysop's keys.
constexpr char ScanF3 = 61, ScanF4 = 62, ScanF5 = 63, ScanF7 = 65, ScanF8 = 66, ScanF10 = 68;
constexpr char ScanAltX = 45, ScanAltN = 49;

struct LocalKeysState {
    // Decoded keys, each a string of one character or NUL + scan code.
    std::deque<std::string> Keys;
} state;

void QueueScan(char scan) { state.Keys.push_back(std::string(1, '\0') + scan); }
void QueueChar(char c) { state.Keys.push_back(std::string(1, c)); }

// A key as ncurses reports it: a function key (KEY_F(3), KEY_RESIZE, ...)
// or a character. In a UTF-8 locale the terminal is read in wide characters,
// so a character is its Unicode code point however many bytes it took;
// otherwise it is the byte.
struct TerminalKey {
    enum Kind { None, Function, Character } Kind = None;
    int Code = 0;
};

TerminalKey ReadKey() {
    if (ScreenMirrorUnicode()) {
        wint_t character = 0;
        int got = wget_wch(stdscr, &character);
        if (got == KEY_CODE_YES) return {TerminalKey::Function, static_cast<int>(character)};
        if (got == OK) return {TerminalKey::Character, static_cast<int>(character)};
        return {};
    }
    int key = getch();
    if (key == ERR) return {};
    if (key >= KEY_MIN) return {TerminalKey::Function, key};
    return {TerminalKey::Character, key};
}

void PutBack(const TerminalKey& key) {
    if (ScreenMirrorUnicode()) {
        unget_wch(static_cast<wchar_t>(key.Code));
    } else {
        ungetch(key.Code);
    }
}

// ESC followed by a key: Alt-X and Alt-N as terminals send them when the
// Alt (meta) key sends ESC first; anything else is ESC and then that key.
bool QueueAltForm(const TerminalKey& key) {
    if (key.Kind != TerminalKey::Character) return false;
    if (key.Code == 'x' || key.Code == 'X') {
        QueueScan(ScanAltX);
        return true;
    }
    if (key.Code == 'n' || key.Code == 'N') {
        QueueScan(ScanAltN);
        return true;
    }
    return false;
}

void QueueFunctionKey(int key) {
    switch (key) {
    case KEY_F(3): QueueScan(ScanF3); return;
    case KEY_F(4): QueueScan(ScanF4); return;
    case KEY_F(5): QueueScan(ScanF5); return;
    case KEY_F(7): QueueScan(ScanF7); return;
    case KEY_F(8): QueueScan(ScanF8); return;
    case KEY_F(10): QueueScan(ScanF10); return;
    case KEY_ENTER: QueueChar('\r'); return;
    case KEY_BACKSPACE: QueueChar('\b'); return;
    case KEY_RESIZE: RedrawWholeMirror(); return;
    default: return;  // other function and cursor keys mean nothing to the door
    }
}

void QueueCharacter(int character) {
    switch (character) {
    case '\r':
    case '\n': QueueChar('\r'); return;
    case 127:
    case 8: QueueChar('\b'); return;
    default: break;
    }
    if (character < 128) {
        QueueChar(static_cast<char>(character));
        return;
    }
    if (ScreenMirrorUnicode()) {
        // A letter or sign typed in UTF-8 is its CP437 code, or nothing
        // when the code page lacks it; it is never an Alt key.
        int code = Cp437FromUnicode(static_cast<char32_t>(character));
        if (code >= 128) QueueChar(static_cast<char>(code));
        return;
    }
    // In an 8-bit locale the meta key sets the eighth bit: the meta forms
    // of Alt-X and Alt-N. Other bytes above 127 are left out.
    switch (character) {
    case 0xF8:
    case 0xD8: QueueScan(ScanAltX); return;
    case 0xEE:
    case 0xCE: QueueScan(ScanAltN); return;
    default: return;
    }
}

void QueueKey(const TerminalKey& key) {
    if (key.Kind == TerminalKey::Function) QueueFunctionKey(key.Code);
    if (key.Kind == TerminalKey::Character) QueueCharacter(key.Code);
}
}  // namespace

void DrainTerminalKeys() {
    if (!ScreenMirrorActive()) return;
    for (TerminalKey key = ReadKey(); key.Kind != TerminalKey::None; key = ReadKey()) {
        if (key.Kind != TerminalKey::Character || key.Code != Escape) {
            QueueKey(key);
            continue;
        }
        const TerminalKey next = ReadKey();
        if (next.Kind == TerminalKey::None) {
            QueueChar(static_cast<char>(Escape));
            break;
        }
        if (QueueAltForm(next)) continue;
        QueueChar(static_cast<char>(Escape));
        if (next.Kind == TerminalKey::Character && next.Code == Escape)
            PutBack(next);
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

bool TakeLocalKey(std::string_view key) {
    DrainTerminalKeys();
    for (auto at = state.Keys.begin(); at != state.Keys.end(); ++at) {
        if (*at == key) {
            state.Keys.erase(at);
            return true;
        }
    }
    return false;
}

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
