// The fill style and the solid bar.

#include <algorithm>

#include "platform/machine/graphics.h"
#include "platform/machine/graphics_detail.h"

namespace gfx {

using detail::drawable;
using detail::state;

void setFillStyle(int16_t pattern, uint8_t colour) {
    state().fill = {pattern, colour};
}

FillSettings fillSettings() {
    return state().fill;
}

void bar(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    const GraphicsState& s = state();
    if (!drawable()) return;
    int x0 = s.view.left + std::min(left, right), x1 = s.view.left + std::max(left, right);
    int y0 = s.view.top + std::min(top, bottom), y1 = s.view.top + std::max(top, bottom);
    if (s.view.clip) {
        x0 = std::max<int>(x0, s.view.left);
        x1 = std::min<int>(x1, s.view.right);
        y0 = std::max<int>(y0, s.view.top);
        y1 = std::min<int>(y1, s.view.bottom);
    }
    // Only the solid pattern has ink; the empty one paints the background colour 0.
    const uint8_t c = s.fill.pattern == EMPTY_FILL ? 0 : s.fill.colour;
    for (int y = y0; y <= y1; ++y) platform::fillScreenSpan(x0, x1, y, c);
}

}  // namespace gfx
