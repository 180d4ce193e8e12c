#pragma once
// What the graphics services share: their state on the current machine and the one way a
// pixel is drawn. Only the graphics*.cpp files include this.

#include "platform/machine/adapter.h"
#include "platform/machine/graphics_state.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"

namespace gfx::detail {

inline GraphicsState& state() {
    return platform::machine().graphics;
}

// Nothing is drawn before graphics is started or after it is closed.
inline bool drawable() {
    return state().active;
}

// One pixel at viewport coordinates, clipped.
inline void plot(const GraphicsState& s, int x, int y, uint8_t c, bool xorMode) {
    const int ax = s.view.left + x, ay = s.view.top + y;
    if (s.view.clip &&
        (ax < s.view.left || ax > s.view.right || ay < s.view.top || ay > s.view.bottom))
        return;
    if (xorMode)
        platform::xorScreenPixel(ax, ay, c);
    else
        platform::writeScreenPixel(ax, ay, c);
}

}  // namespace gfx::detail
