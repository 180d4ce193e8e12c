// The browser build has no PNG library: the page saves its canvas itself when it wants to.
#include "platform/host/host.h"

namespace platform {

Result<void> writePng(const IndexedFrame&, const std::string&) {
    return refuse("PNG output is not built into the browser version");
}

}  // namespace platform
