#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/settings.h"
#include "platform/host/typed_text.h"
#include "platform/machine/console.h"
#include "platform/machine/files.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/language.h"
#include "platform/machine/video.h"
#include "platform/sdl/frame_scaler.h"
#include "platform/sdl/lost_display.h"
#include "platform/sdl/quiet_alsa.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/square_wave.h"
#include "platform/sdl/window_fit.h"

namespace platform {

namespace {

constexpr int SAMPLE_RATE = 48000;
constexpr int16_t TONE_AMPLITUDE = 6000;
// Room for the title bar and frame when sizing the window to the desktop.
constexpr int DECORATION_HEIGHT = 48;
constexpr int DECORATION_WIDTH = 16;
// Time the program spends with the tone on outside its waits shorter than this is only the
// call between the wait and the tone's end, not sound.
constexpr double TONE_GAP_MS = 2.0;
// How long a full-screen toggle counts as under way.
constexpr double TOGGLE_SETTLE_MS = 300.0;
// How long the title names the file Print Screen wrote.
constexpr double SAVED_TITLE_MS = 3000.0;

class SdlHost : public Host {
  public:
    ~SdlHost() override { release(); }

    bool openDisplay(int width, int height, double pixelAspect, std::string& error) override;
    void closeDisplay() override;
    void present(const IndexedFrame& frame) override;
    bool pumpEvents() override;
    void sleepMs(int ms) override;
    void toneOn(uint16_t hz) override;
    void toneOff() override;
    bool hasPointer() const override { return true; }
    void showPointer() override;
    double nowMs() override;
    bool headless() const override { return false; }
    void shutdown(int exitCode) override;

  private:
    void handle(const SDL_Event& ev);
    void windowEvent(const SDL_WindowEvent& ev);
    void flush(bool force);
    void render();
    bool useSurface();
    bool attachSurface();
    void drawOnSurface(bool whole);
    void pauseUntilKey();
    void updateTitle();
    void toggleFullScreen();
    void saveScreen();
    bool openAudio();
    void queueTone(double ms);
    void drainAudio();
    void destroyWindow();
    void release();

    bool videoUp_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // Without a GL that runs on a graphics processor the program scales the picture itself
    // into the window's own surface and sends only the rows that changed.
    bool surfaceMode_ = false;
    SDL_Surface* surface_ = nullptr;
    bool surfaceStale_ = true;
    FrameScaler scaler_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    double pixelAspect_ = 1.0;
    int windowedWidth_ = 0;  // the window's size before full screen
    int windowedHeight_ = 0;
    double toggleSettledMs_ = 0;  // Alt-Enter before this is dropped
    bool scaleHinted_ = false;
    bool pointerShown_ = false;
    bool textBlocked_ = false;  // the last key event carried Alt or Ctrl
    bool closed_ = false;       // the user closed the window
    std::vector<KeyCode> typed_;

    IndexedFrame pending_;  // the newest screen, shown at the next present that is due
    bool dirty_ = false;
    bool shownOnce_ = false;
    std::vector<uint32_t> rgba_;
    std::vector<SDL_Rect> rects_;
    double lastPresentMs_ = -1e9;
    double presentIntervalMs_ = 12.0;

    bool paused_ = false;
    std::string savedName_;  // the last Print Screen file, named in the title for a while
    double savedUntilMs_ = 0;
    std::string recording_;  // the file being written, as the title last showed it
    std::string title_ = "gasbox";

    bool audioTried_ = false;
    SDL_AudioDeviceID audio_ = 0;
    SquareWave wave_{SAMPLE_RATE};
    std::vector<int16_t> samples_;
    bool toneOn_ = false;
    uint16_t toneHz_ = 0;
    double toneQueuedToMs_ = 0;  // wall time up to which the tone's samples are queued
};

std::string sdlError() {
    const char* e = SDL_GetError();
    return (e && *e) ? e : "unknown SDL error";
}

// SDL falls back on drivers that show nothing (offscreen, dummy) when there is no display;
// a window nobody can see is no window. Asked for by name in SDL_VIDEODRIVER, any will do.
bool initVideo(std::string& why) {
    // Ctrl-C and SIGTERM are the program's own (they end it at once), not quit events that
    // wait for the next key test.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        why = sdlError();
        return false;
    }
    const bool waylandPossible = SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR");
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !waylandPossible) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (!why.empty()) why += "; ";
        why += name + ": " + sdlError();
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (why.empty()) why = "no video driver of SDL can show a window here";
    return false;
}

bool SdlHost::openDisplay(int width, int height, double pixelAspect, std::string& error) {
    const auto noWindow = [&error](const std::string& why) {
        error =
            "no window can be opened (" + why + "); GASBOX_DISPLAY=headless runs without a display";
        return false;
    };
    if (!videoUp_) {
        // Pixels stay sharp when scaled.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        std::string why;
        if (!initVideo(why)) return noWindow(why);
        videoUp_ = true;
        endOnLostDisplay();
    }
    destroyWindow();
    pixelAspect_ = pixelAspect;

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
    const ScaleFactors f = scaleFactors(scale, pixelAspect);
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width * f.across, height * f.down, SDL_WINDOW_RESIZABLE);
    if (!window_) return noWindow(sdlError());
    textureWidth_ = width;
    textureHeight_ = height;
    surfaceMode_ = useSurface() && attachSurface();
    if (!surfaceMode_) {
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) {
            const std::string why = sdlError();
            destroyWindow();
            return noWindow(why);
        }
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
        if (!texture_) {
            const std::string why = sdlError();
            destroyWindow();
            return noWindow(why);
        }
    }

    // Presents come at most as often as the display refreshes.
    SDL_DisplayMode mode;
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    presentIntervalMs_ = 0.75 * 1000.0 / hz;

    SDL_ShowCursor(pointerShown_ ? SDL_ENABLE : SDL_DISABLE);
    SDL_StartTextInput();
    dirty_ = false;
    shownOnce_ = false;
    if (!surfaceMode_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    }
    return true;
}

// A graphics processor the GL could run on: a kernel graphics device, or one of the driver
// that keeps its own device files.
bool graphicsDeviceThere() {
    struct stat st {};
    if (::stat("/dev/nvidiactl", &st) == 0) return true;
    DIR* dir = ::opendir("/dev/dri");
    if (!dir) return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir))
        if (std::strncmp(e->d_name, "renderD", 7) == 0 || std::strncmp(e->d_name, "card", 4) == 0)
            found = true;
    ::closedir(dir);
    return found;
}

bool softwareRasteriser(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (glRenderer.find(name) != std::string::npos) return true;
    return false;
}

// Whether to present through the window surface. A renderer named in SDL_RENDER_DRIVER is
// taken as asked. Without a graphics device any GL is a software one, and making its context
// alone costs a start-up's worth of time; with one, the GL says what it runs on.
bool SdlHost::useSurface() {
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
bool SdlHost::attachSurface() {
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

void SdlHost::destroyWindow() {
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

void SdlHost::closeDisplay() {
    if (!window_) return;
    SDL_StopTextInput();
    destroyWindow();
}

void SdlHost::present(const IndexedFrame& frame) {
    if (!window_ || frame.width <= 0 || frame.height <= 0) return;
    pending_ = frame;
    dirty_ = true;
    flush(false);
}

void SdlHost::flush(bool force) {
    if (!dirty_ || !window_) return;
    const double now = nowMs();
    if (!force && now - lastPresentMs_ < presentIntervalMs_) return;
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
void SdlHost::drawOnSurface(bool whole) {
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

void SdlHost::render() {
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

bool SdlHost::pumpEvents() {
    if (!videoUp_) return !closed_;
    SDL_Event ev;
    while (!closed_ && SDL_PollEvent(&ev)) handle(ev);
    flush(false);
    // The title changes only when the saved name's time is up or a recording starts or stops.
    if ((!savedName_.empty() && nowMs() >= savedUntilMs_) || recording_ != fileBeingWritten())
        updateTitle();
    return !closed_;
}

// The display's library converts a title through the C library's character type, which in
// the C locale knows no dash: the title goes through a UTF-8 one, or plain ASCII.
void setTitle(SDL_Window* window, const std::string& title) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    std::string lower;
    for (char c : saved)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    const bool utf8 =
        lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
    if (!utf8 && !std::setlocale(LC_CTYPE, "C.UTF-8")) {
        static const std::string dash = "—";
        std::string ascii;
        for (std::size_t i = 0; i < title.size();) {
            if (title.compare(i, dash.size(), dash) == 0) {
                ascii.push_back('-');
                i += dash.size();
            } else {
                ascii.push_back(title[i++]);
            }
        }
        SDL_SetWindowTitle(window, ascii.c_str());
        return;
    }
    SDL_SetWindowTitle(window, title.c_str());
    if (!utf8) std::setlocale(LC_CTYPE, saved.c_str());
}

bool modifierOnly(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK:
            return true;
        default:
            return false;
    }
}

// As the old keyboard's Pause: everything stops until the next key, which is swallowed. No
// key test runs meanwhile, so a recording counts no empty tests for the pause.
void SdlHost::pauseUntilKey() {
    paused_ = true;
    updateTitle();
    SDL_Event ev;
    for (;;) {
        if (!SDL_WaitEventTimeout(&ev, 250)) continue;
        if (ev.type == SDL_QUIT) {
            closed_ = true;  // the program ends as End ends it, at the key test
            break;
        }
        if (ev.type == SDL_WINDOWEVENT) {
            windowEvent(ev.window);
            continue;
        }
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat && !modifierOnly(ev.key.keysym.sym)) break;
    }
    // The character the resuming key typed comes right behind it: it goes nowhere either.
    if (!closed_) SDL_PumpEvents();
    SDL_Event next;
    while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           (next.type == SDL_TEXTINPUT || next.type == SDL_TEXTEDITING))
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, next.type, next.type);
    textBlocked_ = false;
    paused_ = false;
    updateTitle();
}

// "gasbox", and what the user should know at a glance: paused; the recording and its file;
// for a few seconds, the file Print Screen wrote.
void SdlHost::updateTitle() {
    if (!savedName_.empty() && nowMs() >= savedUntilMs_) savedName_.clear();
    recording_ = fileBeingWritten();
    std::string title = "gasbox";
    if (paused_) {
        title += " — paused";
    } else {
        if (!recording_.empty()) title += " — recording " + recording_;
        if (!savedName_.empty()) title += " — saved " + savedName_;
    }
    if (title == title_) return;
    title_ = title;
    if (window_) setTitle(window_, title_);
}

// A resized or uncovered window shows the picture anew (render draws it whole).
void SdlHost::windowEvent(const SDL_WindowEvent& ev) {
    if (ev.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.event == SDL_WINDOWEVENT_EXPOSED) render();
}

void SdlHost::handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = ev.key.keysym.sym;
            const uint16_t mod = ev.key.keysym.mod;
            textBlocked_ = keyDownBlocksText(mod);
            if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
                if (!ev.key.repeat) toggleFullScreen();
                return;
            }
            if (sym == SDLK_PRINTSCREEN) {
                if (!ev.key.repeat) saveScreen();
                return;
            }
            if (sym == SDLK_PAUSE) {
                if (!ev.key.repeat) pauseUntilKey();
                return;
            }
            if (const KeyCode k = keyFromKeyDown(sym, mod)) pushKey(k);
            return;
        }
        case SDL_TEXTINPUT:
            if (textBlocked_) return;
            typed_.clear();
            keysFromTypedText(ev.text.text, typed_);
            for (KeyCode k : typed_) pushKey(k);
            return;
        case SDL_WINDOWEVENT:
            windowEvent(ev.window);
            return;
        case SDL_QUIT:
            // The program ends as End ends it; it leaves graphics itself.
            closed_ = true;
            return;
        default:
            return;
    }
}

void SdlHost::toggleFullScreen() {
    if (!window_) return;
    // Each toggle waits on the display; a burst of them would hold up every key behind it
    // (60 came to seconds). One still settling takes the place of those that come meanwhile.
    if (nowMs() < toggleSettledMs_) return;
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // SDL learns the size back from the window manager; without one it would keep the
    // full-screen size and draw the picture off-centre.
    if (full && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    render();
    toggleSettledMs_ = nowMs() + TOGGLE_SETTLE_MS;
}

void SdlHost::saveScreen() {
    const IndexedFrame frame = scanOut();
    if (frame.width <= 0 || frame.height <= 0) return;
    std::string name, error;
    if (saveScreenshot(frame, ".", name, error)) {
        consoleErrorLine(
            "gasbox: " + std::string(localText("экран сохранён в ", "the screen is saved in ")) +
            name);
        savedName_ = name;
        savedUntilMs_ = nowMs() + SAVED_TITLE_MS;
        updateTitle();
    } else {
        consoleErrorLine("gasbox: " + (name.empty() ? "" : name + ": ") + error);
    }
}

void SdlHost::sleepMs(int ms) {
    if (ms <= 0) return;
    // Time that passes with the tone on is sound: queue it before waiting, so it plays meanwhile.
    if (toneOn_) queueTone(ms);
    SDL_Delay(static_cast<Uint32>(ms));
    if (toneOn_) toneQueuedToMs_ = nowMs();
}

bool SdlHost::openAudio() {
    if (audioTried_) return audio_ != 0;
    audioTried_ = true;
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "gasbox: no sound: %s\n", sdlError().c_str());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;  // samples are queued, no callback
    SDL_AudioSpec have{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ == 0) {
        std::fprintf(stderr, "gasbox: no sound: %s\n", sdlError().c_str());
        return false;
    }
    SDL_PauseAudioDevice(audio_, 0);
    return true;
}

void SdlHost::queueTone(double ms) {
    if (!audio_) return;
    const std::size_t n = wave_.samplesFor(ms);
    if (n == 0) return;
    samples_.resize(n);
    wave_.generate(samples_.data(), n, TONE_AMPLITUDE);
    SDL_QueueAudio(audio_, samples_.data(), static_cast<Uint32>(n * sizeof(int16_t)));
}

void SdlHost::toneOn(uint16_t hz) {
    if (!openAudio()) return;
    const double now = nowMs();
    if (toneOn_) {
        if (hz == toneHz_) return;
        if (now - toneQueuedToMs_ >= TONE_GAP_MS) queueTone(now - toneQueuedToMs_);
    }
    toneOn_ = true;
    toneHz_ = hz;
    wave_.setFrequency(hz);
    wave_.restart();
    toneQueuedToMs_ = now;
}

void SdlHost::toneOff() {
    if (!toneOn_) return;
    const double now = nowMs();
    if (now - toneQueuedToMs_ >= TONE_GAP_MS) queueTone(now - toneQueuedToMs_);
    toneOn_ = false;
}

void SdlHost::showPointer() {
    pointerShown_ = true;
    if (videoUp_) SDL_ShowCursor(SDL_ENABLE);
}

double SdlHost::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void SdlHost::drainAudio() {
    if (!audio_) return;
    // The clicks still queued are heard to the end; a stuck device is not waited for long.
    for (int waited = 0; waited < 1000 && SDL_GetQueuedAudioSize(audio_) > 0; waited += 5)
        SDL_Delay(5);
    // The device's last buffer still has to be played.
    SDL_Delay(50);
}

void SdlHost::shutdown(int) {
    toneOff();
    writeSnapshot();
    drainAudio();
    release();
}

void SdlHost::release() {
    if (audio_) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    destroyWindow();
    if (videoUp_ || audioTried_) SDL_Quit();
    videoUp_ = false;
    audioTried_ = false;
}

}  // namespace

std::unique_ptr<Host> makeSdlHost() {
    return std::make_unique<SdlHost>();
}

void registerSdlWindowHost() {
    registerWindowHost([](std::string&) { return makeSdlHost(); });
}

}  // namespace platform
