// VtScreen: a libvterm terminal that the bytes one side of a session
// receives are fed into, read back as rows of text and PC colour numbers.
#include "gatewright/testkit/door_process.h"

#include <vterm.h>

#include <climits>
#include <stdexcept>

namespace {

// ANSI colour index 0-7 -> PC colour number (the PC swaps red and blue).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Code page 437, bytes 128 to 255.
constexpr char16_t kCp437High[128] = {
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

// A PC colour number (0-15) for a libvterm colour; `fallback` for the
// terminal's default colour. Direct RGB colours go to the nearest of the 16
// palette entries.
int PcColour(VTerm* vt, const VTermColor& colour, bool isForeground, int fallback) {
    if (isForeground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return fallback;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        int index = colour.indexed.idx;
        if (index < 16) return kAnsiToPc[index & 7] + (index >= 8 ? 8 : 0);
        // 256-colour indices: compare their RGB form with the palette below.
    }
    VTermColor rgb = colour;
    VTermState* state = vterm_obtain_state(vt);
    vterm_state_convert_color_to_rgb(state, &rgb);
    int best = fallback;
    long bestDistance = LONG_MAX;
    for (int index = 0; index < 16; ++index) {
        VTermColor entry;
        vterm_state_get_palette_color(state, index, &entry);
        vterm_state_convert_color_to_rgb(state, &entry);
        long dr = long(entry.rgb.red) - rgb.rgb.red;
        long dg = long(entry.rgb.green) - rgb.rgb.green;
        long db = long(entry.rgb.blue) - rgb.rgb.blue;
        long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = kAnsiToPc[index & 7] + (index >= 8 ? 8 : 0);
        }
    }
    return best;
}

}  // namespace

VtScreen::VtScreen(int rows, int columns) : rows_(rows), columns_(columns) {
    vt_ = vterm_new(rows, columns);
    if (!vt_) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // The alternate screen stays off: a full-screen program's last picture
    // is still there to look at after it has ended.
    vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() { vterm_free(vt_); }

void VtScreen::Feed(std::string_view bytes) {
    if (bytes.empty()) return;
    if (cp437_) {
        // Control sequences are plain ASCII, so only the characters change.
        std::string utf8;
        utf8.reserve(bytes.size());
        for (unsigned char byte : bytes) {
            if (byte < 0x80)
                utf8 += static_cast<char>(byte);
            else
                AppendUtf8(utf8, kCp437High[byte - 0x80]);
        }
        vterm_input_write(vt_, utf8.data(), utf8.size());
    } else {
        vterm_input_write(vt_, bytes.data(), bytes.size());
    }
    vterm_screen_flush_damage(screen_);
    // Answers the terminal would send back (cursor reports and the like)
    // are not wanted by anybody here: drop them so the buffer never fills.
    char discard[256];
    while (vterm_output_read(vt_, discard, sizeof discard) > 0) {
    }
}

std::string VtScreen::Row(int row) const {
    std::string text;
    if (row < 1 || row > rows_) return text;
    for (int column = 0; column < columns_; ++column) {
        VTermScreenCell cell;
        VTermPos pos{row - 1, column};
        if (!vterm_screen_get_cell(screen_, pos, &cell)) {
            text += ' ';
            continue;
        }
        if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;  // right half of a wide character
        if (cell.chars[0] == 0) {
            text += ' ';
            continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(text, cell.chars[i]);
    }
    return text;
}

std::string VtScreen::Text() const {
    std::string text;
    for (int row = 1; row <= rows_; ++row) {
        if (row > 1) text += '\n';
        text += Row(row);
    }
    return text;
}

// A text found on one row, or running on from the end of one row into the
// next, as a line longer than the screen wraps.
bool VtScreen::Contains(std::string_view text) const {
    if (Text().find(text) != std::string::npos) return true;
    std::string joined;
    for (int row = 1; row <= rows_; ++row) joined += Row(row);
    return joined.find(text) != std::string::npos;
}

namespace {

struct CellColours {
    int foreground = 7, background = 0;
    bool blink = false;
};

CellColours ColoursOf(VTerm* vt, VTermScreen* screen, int rows, int columns, int row, int column) {
    CellColours colours;
    if (row < 1 || row > rows || column < 1 || column > columns) return colours;
    VTermScreenCell cell;
    if (!vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell)) return colours;
    int foreground = PcColour(vt, cell.fg, true, 7);
    int background = PcColour(vt, cell.bg, false, 0);
    if (cell.attrs.bold && foreground < 8) foreground += 8;
    if (cell.attrs.reverse) std::swap(foreground, background);
    colours.foreground = foreground;
    colours.background = background;
    colours.blink = cell.attrs.blink;
    return colours;
}

}  // namespace

int VtScreen::Foreground(int row, int column) const {
    return ColoursOf(vt_, screen_, rows_, columns_, row, column).foreground;
}

int VtScreen::Background(int row, int column) const {
    return ColoursOf(vt_, screen_, rows_, columns_, row, column).background;
}

bool VtScreen::Blink(int row, int column) const {
    return ColoursOf(vt_, screen_, rows_, columns_, row, column).blink;
}

void VtScreen::Cursor(int& row, int& column) const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    row = pos.row + 1;
    column = pos.col + 1;
}
