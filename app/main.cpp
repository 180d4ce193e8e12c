#include "app/program.h"
#include "app/usage.h"
#include "platform/host/host.h"
#include "platform/host/settings.h"
#ifdef GASBOX_BROWSER_HOST
#include "platform/browser/browser_host.h"
#endif
#ifdef GASBOX_WINDOW_HOST
#include "platform/sdl/sdl_host.h"
#endif

int main(int argc, char** argv) {
    // The usage and the version need no display: printed before any host is made.
    if (gasbox::printInformation(argc, argv, platform::languageFromEnvironment())) return 0;
#ifdef GASBOX_BROWSER_HOST
    platform::registerBrowserHost();
#endif
#ifdef GASBOX_WINDOW_HOST
    platform::registerSdlWindowHost();
#endif
    platform::startHost(argc, argv);
    gasbox::programMain();
}
