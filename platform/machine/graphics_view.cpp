// The viewport, the drawing colour and the write mode of the lines.

#include "platform/machine/graphics.h"
#include "platform/machine/graphics_detail.h"

namespace gfx {

using detail::state;

void setViewport(int16_t left, int16_t top, int16_t right, int16_t bottom, bool clip) {
    GraphicsState& s = state();
    if (left > right || top > bottom) return;  // not a rectangle: the old one stays
    s.view = {left, top, right, bottom, clip};
    s.cpX = s.cpY = 0;
}

ViewportSettings viewport() {
    return state().view;
}

void setColour(uint8_t colour) {
    state().colour = colour;
}

uint8_t colour() {
    return state().colour;
}

void setWriteMode(WriteMode mode) {
    state().writeMode = mode == XOR_WRITE ? XOR_WRITE : COPY_WRITE;
}

WriteMode writeMode() {
    return state().writeMode;
}

}  // namespace gfx
