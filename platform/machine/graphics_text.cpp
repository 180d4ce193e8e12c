// The built-in 8 x 8 text: its style, justification, size and output.

#include "platform/machine/font8x8.h"
#include "platform/machine/graphics.h"
#include "platform/machine/graphics_detail.h"

namespace gfx {

using detail::drawable;
using detail::plot;
using detail::state;

void setTextStyle(int16_t /*font*/, int16_t direction, uint16_t size) {
    TextSettings& t = state().text;
    t.font = DEFAULT_FONT;  // the built-in font is the only one this machine has
    t.direction = direction == VERTICAL ? VERTICAL : HORIZONTAL;
    t.size = size == 0 ? 1 : size;
}

void setTextJustify(int16_t horizontal, int16_t vertical) {
    TextSettings& t = state().text;
    if (horizontal >= LEFT_TEXT && horizontal <= RIGHT_TEXT) t.horizontal = horizontal;
    if (vertical >= BOTTOM_TEXT && vertical <= TOP_TEXT) t.vertical = vertical;
}

TextSettings textSettings() {
    return state().text;
}

uint16_t textWidth(const PString& text) {
    return static_cast<uint16_t>(8 * state().text.size * text.length());
}

uint16_t textHeight(const PString& /*text*/) {
    return static_cast<uint16_t>(8 * state().text.size);
}

void outTextAt(int16_t x, int16_t y, const PString& text) {
    const GraphicsState& s = state();
    if (!drawable() || text.empty()) return;
    const int scale = s.text.size;
    const int cell = 8 * scale;
    const int length = cell * text.length();
    const bool vertical = s.text.direction == VERTICAL;
    // Extent of the whole string across and along the screen's axes.
    const int spanX = vertical ? cell : length, spanY = vertical ? length : cell;
    int left = x, top = y;
    if (s.text.horizontal == CENTRE_TEXT) left -= spanX / 2;
    if (s.text.horizontal == RIGHT_TEXT) left -= spanX;
    if (s.text.vertical == CENTRE_TEXT_V) top -= spanY / 2;
    if (s.text.vertical == BOTTOM_TEXT) top -= spanY;
    for (int k = 0; k < text.length(); ++k) {
        const uint8_t* glyph = platform::FONT8X8.data() + 8 * text[k];
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = glyph[row];
            if (bits == 0) continue;
            for (int col = 0; col < 8; ++col) {
                if (!((bits >> (7 - col)) & 1)) continue;
                // Vertical text runs upwards, each glyph turned a quarter left.
                const int gx = vertical ? left + row * scale : left + k * cell + col * scale;
                const int gy = vertical ? top + length - (k + 1) * cell + (7 - col) * scale
                                        : top + row * scale;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) plot(s, gx + dx, gy + dy, s.colour, false);
            }
        }
    }
}

}  // namespace gfx
