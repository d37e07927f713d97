// Local keys: the queue of decoded keys (one character, or NUL followed by
// the key's scan code for the sysop's function keys). Everything the
// terminal holds is drained into the queue on each read, so no key sits in
// ncurses' buffer while the wait sleeps.
#include "console/local_keys.h"

#include <deque>
#include <string>
#include <utility>

namespace {
struct LocalKeysState {
    // Decoded keys, each a string of one character or NUL + scan code.
    std::deque<std::string> Keys;
    void (*Drain)(std::deque<std::string>& keys) = nullptr;
} state;

void DrainTerminalKeys() {
    if (state.Drain) state.Drain(state.Keys);
}

void QueueScan(char scan) { state.Keys.push_back(std::string(1, '\0') + scan); }
void QueueChar(char c) { state.Keys.push_back(std::string(1, c)); }
}  // namespace

void SetLocalKeySource(void (*drain)(std::deque<std::string>& keys)) { state.Drain = drain; }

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
