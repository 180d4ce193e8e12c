#include "platform/sdl/lost_display.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/machine/console.h"
#include "platform/machine/language.h"

namespace platform {

namespace {

// Written by the handler: made beforehand, as nothing may be built there.
std::string* lostLine = nullptr;

// The X library's own handler calls exit(), whose exit handlers call back into SDL, which
// reads the dead connection for ever. Nothing is called here but write and _exit.
extern "C" int onLostDisplay(void*) {
    if (lostLine) {
        const char* p = lostLine->data();
        std::size_t n = lostLine->size();
        while (n > 0) {
            const ssize_t w = ::write(2, p, n);
            if (w <= 0) break;
            p += w;
            n -= static_cast<std::size_t>(w);
        }
    }
    ::_exit(1);
}

}  // namespace

void endOnLostDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // SDL's own X library, already loaded: asked for by name, not loaded anew.
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) x11 = ::dlopen("libX11.so", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    const auto set = reinterpret_cast<SetHandler>(::dlsym(x11, "XSetIOErrorHandler"));
    if (set) {
        if (!lostLine) lostLine = new std::string;
        *lostLine = terminalText(
            "gasbox: " +
            std::string(localText("связь с дисплеем (X-сервером) потеряна: программа кончается",
                                  "the display (the X server) is gone: the program ends")) +
            "\n");
        set(onLostDisplay);
    }
    ::dlclose(x11);
}

}  // namespace platform
