#include "platform/sdl/quiet_alsa.h"

#include <dlfcn.h>

namespace platform {

namespace {

extern "C" void reportNothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// The handler is ALSA's own hook, found at run time: the program does not link ALSA, and
// SDL, which may, opens the same library. Other sound drivers and other lines stay as they are.
void quietAlsa() {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (const auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(reportNothing);
    // Kept open: the handler must outlive every use SDL makes of the library.
}

}  // namespace platform
