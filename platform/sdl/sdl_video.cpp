#include "platform/sdl/sdl_video.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <clocale>
#include <cstring>

namespace platform {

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

double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A kernel graphics device, or one of the driver that keeps its own device files.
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

}  // namespace platform
