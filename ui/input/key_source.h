#pragma once
// The program's one source of keys: extended keys folded into one code, the recording hot keys,
// and the recording of keystrokes into UNKNOWN.DEM.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/pstring.h"
#include "platform/machine/files.h"
#include "platform/machine/key_codes.h"

namespace gasbox {

// The key codes are the machine's.
using platform::KeyCode;

inline constexpr KeyCode KEY_START_RECORDING = platform::keys::KEY_ALT_F5;
inline constexpr KeyCode KEY_STOP_RECORDING = platform::keys::KEY_ALT_F8;
inline constexpr KeyCode KEY_MARK = platform::keys::KEY_ALT_F10;
// Handed on in place of a hot key; nothing acts on it.
inline constexpr KeyCode KEY_NEUTRAL = platform::keys::KEY_F10;

inline constexpr const char* RECORDING_FILE = "UNKNOWN.DEM";

using RecordingHook = std::function<void(bool on)>;
using MarkHook = std::function<void()>;

// The platform read folded into one code: character, or scan code * 256.
KeyCode readRawKey();

// Made not recording, counters cleared, with do-nothing hooks.
class KeySource {
  public:
    // Whether a key is waiting; never blocks. Counts the empty tests while recording.
    bool keyPressed();
    // Waits for a key and returns it; hot keys come back as KEY_NEUTRAL.
    KeyCode readKey();

    void startRecording(const platform::PString& fileName);
    void stopRecording();

    bool recording = false;
    std::unique_ptr<platform::OutputFile> recordFile;  // open while recording
    uint32_t idleCount = 0;  // empty key tests since the last record; wraps
    KeyCode lastKey = 0;     // after hot-key replacement
    RecordingHook recordingHook = [](bool) {};
    MarkHook markHook = [] {};

  private:
    void writeRecord(uint32_t idle, KeyCode key);
};

}  // namespace gasbox
