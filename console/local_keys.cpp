// Local keys: read from the sysop's terminal through ncurses without
// waiting and decoded (console/key_decoder) into what the door's key
// handling expects: one character, or NUL followed by the key's scan code
// for the sysop's function keys. Everything ncurses holds is drained into
// the queue on each read, so no key sits in ncurses' buffer while the wait
// sleeps.
#include "console/local_keys.h"

#include "console/key_decoder.h"
#include "console/screen_mirror.h"
#include "console/sysop.h"

#include <deque>
#include <string>

namespace {
struct LocalKeysState {
    // Decoded keys, each a string of one character or NUL + scan code.
    std::deque<std::string> Keys;
} state;

void QueueScan(char scan) { state.Keys.push_back(std::string(1, '\0') + scan); }
void QueueChar(char c) { state.Keys.push_back(std::string(1, c)); }
}  // namespace

void DrainTerminalKeys() {
    if (!ScreenMirrorActive()) return;
    // A terminal resize leaves ncurses' idea of the screen stale.
    if (ReadCursesKeys(state.Keys, ScreenMirrorUnicode())) RedrawWholeMirror();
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
