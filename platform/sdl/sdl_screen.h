#pragma once
// The window and how the emulated picture reaches it: through a renderer's texture, or
// without a GL that runs on a graphics processor, scaled by the program itself into the
// window's own surface, only the rows that changed.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/scan_out.h"
#include "platform/sdl/frame_scaler.h"

namespace platform {

class SdlScreen {
  public:
    SdlScreen() = default;
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;
    ~SdlScreen() { destroy(); }

    // A window for a picture of this size, sized to GASBOX_SCALE or to the desktop; false
    // with SDL's reason.
    bool open(int width, int height, double pixelAspect, const std::string& title,
              std::string& why);
    void destroy();
    bool isOpen() const { return window_ != nullptr; }
    SDL_Window* window() const { return window_; }

    // The newest screen, shown now if a present is due, else at the next flush that is.
    void present(const IndexedFrame& frame, double nowMs);
    void flush(double nowMs);
    // The whole window drawn anew: the picture letterboxed in black.
    void render();
    // A resized or uncovered window shows the picture anew.
    void windowEvent(const SDL_WindowEvent& ev);
    void toggleFullScreen(double nowMs);

  private:
    int scaleFor(int width, int height, double pixelAspect);
    bool useSurface();
    bool attachSurface();
    void drawOnSurface(bool whole);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool surfaceMode_ = false;
    SDL_Surface* surface_ = nullptr;
    bool surfaceStale_ = true;
    FrameScaler scaler_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    double pixelAspect_ = 1.0;
    int windowedWidth_ = 0;  // the window's size before full screen
    int windowedHeight_ = 0;
    bool togglePending_ = false;  // full screen toggled, its new size not yet seen
    double togglePendingUntilMs_ = 0;
    bool scaleHinted_ = false;

    IndexedFrame pending_;
    bool dirty_ = false;
    bool shownOnce_ = false;
    std::vector<uint32_t> rgba_;
    std::vector<SDL_Rect> rects_;
    double lastPresentMs_ = -1e9;
    double presentIntervalMs_ = 12.0;
};

}  // namespace platform
