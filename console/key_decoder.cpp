// ncurses key codes into the door's local keys.
#include "console/key_decoder.h"

#include "console/cp437.h"

#include <ncursesw/curses.h>

namespace {
constexpr int Escape = 27;

// A key as ncurses reports it: a function key (KEY_F(3), KEY_RESIZE, ...)
// or a character. In a UTF-8 locale the terminal is read in wide characters,
// so a character is its Unicode code point however many bytes it took;
// otherwise it is the byte.
struct TerminalKey {
    enum Kind { None, Function, Character } Kind = None;
    int Code = 0;
};

struct Decoder {
    std::deque<std::string>& Keys;
    bool Unicode;
    bool Resized = false;

    void Scan(char scan) { Keys.push_back(std::string(1, '\0') + scan); }
    void Char(char c) { Keys.push_back(std::string(1, c)); }

    TerminalKey Read() const {
        if (Unicode) {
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

    void PutBack(const TerminalKey& key) const {
        if (Unicode) {
            unget_wch(static_cast<wchar_t>(key.Code));
        } else {
            ungetch(key.Code);
        }
    }

    // ESC followed by a key: Alt-X and Alt-N as terminals send them when the
    // Alt (meta) key sends ESC first; anything else is ESC and then that key.
    bool AltForm(const TerminalKey& key) {
        if (key.Kind != TerminalKey::Character) return false;
        if (key.Code == 'x' || key.Code == 'X') {
            Scan(SysopScan::AltX);
            return true;
        }
        if (key.Code == 'n' || key.Code == 'N') {
            Scan(SysopScan::AltN);
            return true;
        }
        return false;
    }

    void FunctionKey(int key) {
        switch (key) {
        case KEY_F(3): Scan(SysopScan::F3); return;
        case KEY_F(4): Scan(SysopScan::F4); return;
        case KEY_F(5): Scan(SysopScan::F5); return;
        case KEY_F(7): Scan(SysopScan::F7); return;
        case KEY_F(8): Scan(SysopScan::F8); return;
        case KEY_F(10): Scan(SysopScan::F10); return;
        case KEY_ENTER: Char('\r'); return;
        case KEY_BACKSPACE: Char('\b'); return;
        case KEY_RESIZE: Resized = true; return;
        default: return;  // other function and cursor keys mean nothing to the door
        }
    }

    void Character(int character) {
        switch (character) {
        case '\r':
        case '\n': Char('\r'); return;
        case 127:
        case 8: Char('\b'); return;
        default: break;
        }
        if (character < 128) {
            Char(static_cast<char>(character));
            return;
        }
        if (Unicode) {
            // A letter or sign typed in UTF-8 is its CP437 code, or nothing
            // when the code page lacks it; it is never an Alt key.
            int code = Cp437FromUnicode(static_cast<char32_t>(character));
            if (code >= 128) Char(static_cast<char>(code));
            return;
        }
        // In an 8-bit locale the meta key sets the eighth bit: the meta forms
        // of Alt-X and Alt-N. Other bytes above 127 are left out.
        switch (character) {
        case 0xF8:
        case 0xD8: Scan(SysopScan::AltX); return;
        case 0xEE:
        case 0xCE: Scan(SysopScan::AltN); return;
        default: return;
        }
    }

    void Key(const TerminalKey& key) {
        if (key.Kind == TerminalKey::Function) FunctionKey(key.Code);
        if (key.Kind == TerminalKey::Character) Character(key.Code);
    }
};
}  // namespace

bool ReadCursesKeys(std::deque<std::string>& keys, bool unicode) {
    Decoder decoder{keys, unicode};
    for (TerminalKey key = decoder.Read(); key.Kind != TerminalKey::None; key = decoder.Read()) {
        if (key.Kind != TerminalKey::Character || key.Code != Escape) {
            decoder.Key(key);
            continue;
        }
        const TerminalKey next = decoder.Read();
        if (next.Kind == TerminalKey::None) {
            decoder.Char(static_cast<char>(Escape));
            break;
        }
        if (decoder.AltForm(next)) continue;
        decoder.Char(static_cast<char>(Escape));
        if (next.Kind == TerminalKey::Character && next.Code == Escape)
            decoder.PutBack(next);
        else
            decoder.Key(next);
    }
    return decoder.Resized;
}
