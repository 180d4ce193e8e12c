#pragma once
// Where the emulated picture goes in a window: whole-factor scaling with the right aspect,
// letterboxed in black.

namespace platform {

// Whole pixel factors for a scale: the scale across, and down the whole number that comes
// nearest to the mode's pixel shape (640 x 200 pixels are 2.4 times as tall as wide).
struct ScaleFactors {
    int across = 1;
    int down = 1;
};
ScaleFactors scaleFactors(int scale, double pixelAspect);

// The largest scale whose picture fits in the area; 0 when not even scale 1 fits.
int largestScale(int areaWidth, int areaHeight, int width, int height, double pixelAspect);

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// The picture in a window of this size: the largest whole scale that fits, centred. A window
// too small for scale 1 gets the picture shrunk to fit, keeping its aspect.
Placement placePicture(int windowWidth, int windowHeight, int width, int height,
                       double pixelAspect);

}  // namespace platform
