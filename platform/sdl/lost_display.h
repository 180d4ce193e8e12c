#pragma once
// A display that goes away (the X server ends) ends the program at once.

namespace platform {

// After the video subsystem is up: when SDL shows its window through X, the connection's
// loss writes one line and ends the process with code 1, calling nothing of SDL or X.
void endOnLostDisplay();

}  // namespace platform
