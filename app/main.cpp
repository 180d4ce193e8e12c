#include "app/run_loop.h"
#ifdef GASBOX_BROWSER_HOST
#include "platform/browser/browser_host.h"
#endif

int main(int argc, char** argv) {
#ifdef GASBOX_BROWSER_HOST
    platform::registerBrowserHost();
#endif
    gasbox::programMain(argc, argv);
}
