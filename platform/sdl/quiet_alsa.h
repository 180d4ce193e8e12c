#pragma once
// The sound library's own error lines kept off the terminal.

namespace platform {

// Before SDL opens sound: ALSA, when it is there, reports to nobody, so a machine without a
// sound card shows only gasbox's own line for it.
void quietAlsa();

}  // namespace platform
