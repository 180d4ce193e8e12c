#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/host/typed_text.h"
#include "platform/machine/console.h"
#include "platform/machine/files.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/language.h"
#include "platform/machine/video.h"
#include "platform/sdl/lost_display.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/sdl_tone.h"
#include "platform/sdl/sdl_video.h"

namespace platform {

namespace {

// How long the title names the file Print Screen wrote.
constexpr double SAVED_TITLE_MS = 3000.0;

// The host over its parts: the window (SdlScreen), the tone (SdlTone); here the events, the
// pause, the title and Print Screen.
class SdlHost : public Host {
  public:
    ~SdlHost() override { release(); }

    Result<void> openDisplay(int width, int height, double pixelAspect) override;
    void closeDisplay() override;
    void present(const IndexedFrame& frame) override { screen_.present(frame, nowMs()); }
    bool pumpEvents() override;
    void sleepMs(int ms) override;
    void toneOn(uint16_t hz) override { tone_.on(hz, nowMs()); }
    void toneOff() override { tone_.off(nowMs()); }
    bool hasPointer() const override { return true; }
    void showPointer() override;
    double nowMs() override { return wallMs(); }
    bool headless() const override { return false; }
    void shutdown(int exitCode) override;

  private:
    void handle(const SDL_Event& ev);
    void pauseUntilKey();
    void updateTitle();
    void saveScreen();
    void release();

    bool videoUp_ = false;
    SdlScreen screen_;
    SdlTone tone_;
    bool pointerShown_ = false;
    bool textBlocked_ = false;  // the last key event carried Alt or Ctrl
    bool closed_ = false;       // the user closed the window
    std::vector<KeyCode> typed_;

    bool paused_ = false;
    std::string savedName_;  // the last Print Screen file, named in the title for a while
    double savedUntilMs_ = 0;
    std::string recording_;  // the file being written, as the title last showed it
    std::string title_ = "gasbox";
};

Result<void> SdlHost::openDisplay(int width, int height, double pixelAspect) {
    const auto noWindow = [](const std::string& why) -> Result<void> {
        return refuse("no window can be opened (" + why +
                      "); GASBOX_DISPLAY=headless runs without a display");
    };
    if (!videoUp_) {
        // Pixels stay sharp when scaled.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        std::string why;
        if (!initVideo(why)) return noWindow(why);
        videoUp_ = true;
        endOnLostDisplay();
    }
    std::string why;
    if (!screen_.open(width, height, pixelAspect, title_, why)) return noWindow(why);
    SDL_ShowCursor(pointerShown_ ? SDL_ENABLE : SDL_DISABLE);
    SDL_StartTextInput();
    return {};
}

void SdlHost::closeDisplay() {
    if (!screen_.isOpen()) return;
    SDL_StopTextInput();
    screen_.destroy();
}

bool SdlHost::pumpEvents() {
    if (!videoUp_) return !closed_;
    SDL_Event ev;
    while (!closed_ && SDL_PollEvent(&ev)) handle(ev);
    screen_.flush(nowMs());
    // The title changes only when the saved name's time is up or a recording starts or stops.
    if ((!savedName_.empty() && nowMs() >= savedUntilMs_) || recording_ != fileBeingWritten())
        updateTitle();
    return !closed_;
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
            screen_.windowEvent(ev.window);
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
    if (screen_.isOpen()) setTitle(screen_.window(), title_);
}

void SdlHost::handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = ev.key.keysym.sym;
            const uint16_t mod = ev.key.keysym.mod;
            textBlocked_ = keyDownBlocksText(mod);
            if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
                if (!ev.key.repeat) screen_.toggleFullScreen(nowMs());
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
            screen_.windowEvent(ev.window);
            return;
        case SDL_QUIT:
            // The program ends as End ends it; it leaves graphics itself.
            closed_ = true;
            return;
        default:
            return;
    }
}

void SdlHost::saveScreen() {
    const IndexedFrame frame = scanOut();
    if (frame.width <= 0 || frame.height <= 0) return;
    const Result<std::string> saved = saveScreenshot(frame, ".");
    if (saved) {
        consoleErrorLine(
            "gasbox: " + std::string(localText("экран сохранён в ", "the screen is saved in ")) +
            *saved);
        savedName_ = *saved;
        savedUntilMs_ = nowMs() + SAVED_TITLE_MS;
        updateTitle();
    } else {
        consoleErrorLine("gasbox: " + saved.message());
    }
}

void SdlHost::sleepMs(int ms) {
    if (ms <= 0) return;
    tone_.beforeWait(ms);
    SDL_Delay(static_cast<Uint32>(ms));
    tone_.afterWait(nowMs());
}

void SdlHost::showPointer() {
    pointerShown_ = true;
    if (videoUp_) SDL_ShowCursor(SDL_ENABLE);
}

void SdlHost::shutdown(int) {
    tone_.off(nowMs());
    writeSnapshot();
    tone_.drain();
    release();
}

void SdlHost::release() {
    const bool sdlUp = videoUp_ || tone_.tried();
    tone_.close();
    screen_.destroy();
    if (sdlUp) SDL_Quit();
    videoUp_ = false;
}

}  // namespace

std::unique_ptr<Host> makeSdlHost() {
    return std::make_unique<SdlHost>();
}

void registerSdlWindowHost() {
    registerWindowHost([]() -> Result<std::unique_ptr<Host>> { return makeSdlHost(); });
}

}  // namespace platform
