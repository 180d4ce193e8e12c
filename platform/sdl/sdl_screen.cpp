#include "platform/sdl/sdl_screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/host/settings.h"
#include "platform/machine/language.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/window_fit.h"

namespace platform {

namespace {

// Room for the title bar and frame when sizing the window to the desktop.
constexpr int DECORATION_HEIGHT = 48;
constexpr int DECORATION_WIDTH = 16;
// How long a full-screen toggle waits for the display's answer at most.
constexpr double TOGGLE_ANSWER_MS = 500.0;

}  // namespace

// GASBOX_SCALE, or the largest scale the desktop fits; never more than that.
int SdlScreen::scaleFor(int width, int height, double pixelAspect) {
    int scale = settings().scale.value_or(0);
    SDL_Rect usable{0, 0, 0, 0};
    const bool known =
        SDL_GetDisplayUsableBounds(0, &usable) == 0 || SDL_GetDisplayBounds(0, &usable) == 0;
    const int fits =
        std::max(1, largestScale(usable.w - DECORATION_WIDTH, usable.h - DECORATION_HEIGHT, width,
                                 height, pixelAspect));
    if (scale == 0) {
        scale = fits;
    } else if (known && usable.w > 0 && scale > fits) {
        // A window many times the desktop is of no use and costs its size in memory.
        if (!scaleHinted_) {
            const std::string asked = "GASBOX_SCALE=" + std::to_string(scale);
            const std::string desk = std::to_string(usable.w) + " x " + std::to_string(usable.h);
            const std::string taken = std::to_string(fits);
            hintLine(asked + " не входит в экран " + desk + ": окно взято в масштабе " + taken,
                     asked + " does not fit the desktop of " + desk + ": the window takes scale " +
                         taken);
            scaleHinted_ = true;
        }
        scale = fits;
    }
    return scale;
}

bool SdlScreen::open(int width, int height, double pixelAspect, const std::string& title,
                     std::string& why) {
    destroy();
    pixelAspect_ = pixelAspect;
    const int scale = scaleFor(width, height, pixelAspect);
    const ScaleFactors f = scaleFactors(scale, pixelAspect);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width * f.across, height * f.down, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        why = sdlError();
        return false;
    }
    textureWidth_ = width;
    textureHeight_ = height;
    surfaceMode_ = useSurface() && attachSurface();
    if (!surfaceMode_) {
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) {
            why = sdlError();
            destroy();
            return false;
        }
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
        if (!texture_) {
            why = sdlError();
            destroy();
            return false;
        }
    }

    // Presents come at most as often as the display refreshes.
    SDL_DisplayMode mode;
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    presentIntervalMs_ = 0.75 * 1000.0 / hz;

    dirty_ = false;
    shownOnce_ = false;
    if (!surfaceMode_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    }
    return true;
}

// Whether to present through the window surface. A renderer named in SDL_RENDER_DRIVER is
// taken as asked. Without a graphics device any GL is a software one, and making its context
// alone costs a start-up's worth of time; with one, the GL says what it runs on.
bool SdlScreen::useSurface() {
    const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
    if (asked && *asked) return std::strcmp(asked, "software") == 0;
    if (!graphicsDeviceThere()) return true;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return true;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    bool software = info.name && std::strcmp(info.name, "software") == 0;
    if (!software && info.name && std::strncmp(info.name, "opengl", 6) == 0) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned GL_RENDERER_NAME = 0x1F01;
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
        software = name && softwareRasteriser(reinterpret_cast<const char*>(name));
    }
    if (software) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    return software;
}

// The window's own surface, drawn by the program; false when it has none we can draw into.
bool SdlScreen::attachSurface() {
    // Not through a texture of some renderer: through the display's own image transfer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_ = SDL_GetWindowSurface(window_);
    if (!surface_ || surface_->format->BytesPerPixel != 4) {
        surface_ = nullptr;
        return false;
    }
    surfaceStale_ = true;
    return true;
}

void SdlScreen::destroy() {
    surface_ = nullptr;
    surfaceMode_ = false;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
}

void SdlScreen::present(const IndexedFrame& frame, double nowMs) {
    if (!window_ || frame.width <= 0 || frame.height <= 0) return;
    pending_ = frame;
    dirty_ = true;
    flush(nowMs);
}

void SdlScreen::flush(double now) {
    if (!dirty_ || !window_) return;
    if (now - lastPresentMs_ < presentIntervalMs_) return;
    if (surfaceMode_) {
        // Another picture size places the picture anew.
        if (pending_.width != textureWidth_ || pending_.height != textureHeight_ ||
            pending_.pixelAspect != pixelAspect_)
            surfaceStale_ = true;
        textureWidth_ = pending_.width;
        textureHeight_ = pending_.height;
        pixelAspect_ = pending_.pixelAspect;
        dirty_ = false;
        shownOnce_ = true;
        lastPresentMs_ = now;
        drawOnSurface(false);
        return;
    }
    if (pending_.width != textureWidth_ || pending_.height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     pending_.width, pending_.height);
        if (!texture_) return;
        textureWidth_ = pending_.width;
        textureHeight_ = pending_.height;
    }
    pixelAspect_ = pending_.pixelAspect;
    toRgba(pending_, rgba_);
    SDL_UpdateTexture(texture_, nullptr, rgba_.data(),
                      textureWidth_ * static_cast<int>(sizeof(uint32_t)));
    dirty_ = false;
    shownOnce_ = true;
    lastPresentMs_ = now;
    render();
}

// The picture into the window's surface: the rows that changed, or everything (a new surface,
// an exposed or resized window) with the letterbox around it.
void SdlScreen::drawOnSurface(bool whole) {
    if (surfaceStale_ || whole) {
        surface_ = SDL_GetWindowSurface(window_);
        if (!surface_) return;
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        const Placement place =
            placePicture(surface_->w, surface_->h, textureWidth_, textureHeight_, pixelAspect_);
        std::array<uint32_t, 16> colours{};
        for (std::size_t i = 0; i < 16; ++i) {
            const uint32_t c = standardPalette()[i];
            colours[i] = SDL_MapRGB(surface_->format, static_cast<Uint8>(c >> 16),
                                    static_cast<Uint8>(c >> 8), static_cast<Uint8>(c));
        }
        const uint32_t ink =
            SDL_MapRGB(surface_->format, static_cast<Uint8>(MONOCHROME_INK >> 16),
                       static_cast<Uint8>(MONOCHROME_INK >> 8), static_cast<Uint8>(MONOCHROME_INK));
        scaler_.setTarget(static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4,
                          surface_->w, surface_->h, place, colours, ink);
        surfaceStale_ = false;
        if (shownOnce_) scaler_.update(pending_);
        SDL_UpdateWindowSurface(window_);
        return;
    }
    const auto& bands = scaler_.update(pending_);
    if (bands.empty()) return;
    rects_.clear();
    for (const FrameScaler::Band& b : bands)
        rects_.push_back({0, b.top, surface_->w, b.bottom - b.top});
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

void SdlScreen::render() {
    if (surfaceMode_) {
        drawOnSurface(true);
        return;
    }
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_ && shownOnce_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const Placement p = placePicture(w, h, textureWidth_, textureHeight_, pixelAspect_);
        const SDL_Rect dst{p.x, p.y, p.width, p.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
}

void SdlScreen::windowEvent(const SDL_WindowEvent& ev) {
    if (ev.event == SDL_WINDOWEVENT_SIZE_CHANGED) togglePending_ = false;
    if (ev.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.event == SDL_WINDOWEVENT_EXPOSED) render();
}

void SdlScreen::toggleFullScreen(double nowMs) {
    if (!window_) return;
    // Each toggle waits on the display; a burst of them would hold up every key behind it
    // (60 came to seconds). Those that come before the display has answered the last one
    // (its new size) are dropped; an answer that never comes is not waited for long.
    if (togglePending_ && nowMs < togglePendingUntilMs_) return;
    togglePending_ = true;
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // SDL learns the size back from the window manager; without one it would keep the
    // full-screen size and draw the picture off-centre.
    if (full && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    render();
    togglePendingUntilMs_ = wallMs() + TOGGLE_ANSWER_MS;
}

}  // namespace platform
