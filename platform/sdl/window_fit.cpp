/*
 * Fits the picture to a window: the largest whole scale is searched for, turned into factors
 * across and down, and the result centred. Only a window too small for scale 1 gets a fractional
 * size.
 */
#include "platform/sdl/window_fit.h"

#include <algorithm>
#include <cmath>

namespace platform {

ScaleFactors scaleFactors(int scale, double pixelAspect) {
    ScaleFactors f;
    f.across = std::max(1, scale);
    // Pixels 2.4 times as tall as wide have aspect 1/2.4, so scale 2 gives 4.8 down, rounded to 5.
    const double down = pixelAspect > 0 ? f.across / pixelAspect : f.across;
    f.down = std::max(1, static_cast<int>(std::lround(down)));
    return f;
}

int largestScale(int areaWidth, int areaHeight, int width, int height, double pixelAspect) {
    if (width <= 0 || height <= 0) return 0;
    int best = 0;
    for (int s = 1; s <= 64; ++s) {
        const ScaleFactors f = scaleFactors(s, pixelAspect);
        // Neither factor shrinks as the scale grows, so the first misfit ends the search.
        if (width * f.across > areaWidth || height * f.down > areaHeight) break;
        best = s;
    }
    return best;
}

Placement placePicture(int windowWidth, int windowHeight, int width, int height,
                       double pixelAspect) {
    Placement p;
    if (width <= 0 || height <= 0 || windowWidth <= 0 || windowHeight <= 0) return p;
    const int s = largestScale(windowWidth, windowHeight, width, height, pixelAspect);
    if (s >= 1) {
        const ScaleFactors f = scaleFactors(s, pixelAspect);
        p.width = width * f.across;
        p.height = height * f.down;
    } else {
        const ScaleFactors f = scaleFactors(1, pixelAspect);
        // A 640 x 200 picture with factor 2 down counts as 640 x 400; a 320 x 200 window then
        // gives k = 0.5.
        const double shown = static_cast<double>(height) * f.down;
        const double k = std::min(windowWidth / static_cast<double>(width), windowHeight / shown);
        p.width = std::max(1, static_cast<int>(width * k));
        p.height = std::max(1, static_cast<int>(shown * k));
    }
    p.x = (windowWidth - p.width) / 2;
    p.y = (windowHeight - p.height) / 2;
    return p;
}

}  // namespace platform
