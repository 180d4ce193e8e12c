// The browser build has no PNG library: the page saves its canvas itself when it wants to.
#include "platform/host/host.h"

namespace platform {

bool writePng(const IndexedFrame&, const std::string&, std::string& error) {
    error = "PNG output is not built into the browser version";
    return false;
}

}  // namespace platform
