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
    const platform::Language language = platform::languageFromEnvironment();
    if (gasbox::printInformation(argc, argv, language, platform::settingsHelp(language)))
        return platform::finishOutput(0);
#ifdef GASBOX_BROWSER_HOST
    platform::registerBrowserHost();
#endif
#ifdef GASBOX_WINDOW_HOST
    platform::registerSdlWindowHost();
#endif
    platform::startHost(argc, argv);
    gasbox::programMain();
}
