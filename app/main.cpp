#include "app/run_loop.h"
#include "platform/host/host.h"
#ifdef GASBOX_BROWSER_HOST
#include "platform/browser/browser_host.h"
#endif
#ifdef GASBOX_WINDOW_HOST
#include "platform/sdl/sdl_host.h"
#endif

int main(int argc, char** argv) {
#ifdef GASBOX_BROWSER_HOST
    platform::registerBrowserHost();
#endif
#ifdef GASBOX_WINDOW_HOST
    platform::registerSdlWindowHost();
#endif
    platform::startHost(argc, argv);
    gasbox::programMain();
}
