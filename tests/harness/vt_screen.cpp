// VtScreen: a libvterm terminal that the bytes one side of a session
// receives are fed into, read back as rows of text and PC colour numbers.
#include "harness/door_process.h"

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
    vterm_input_write(vt_, bytes.data(), bytes.size());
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

bool VtScreen::Contains(std::string_view text) const {
    return Text().find(text) != std::string::npos;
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
