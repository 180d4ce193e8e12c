/*
 * Answers the program's key tests and reads from one queue, fed by typed keys and by a replayed
 * recording. Each test first lets the port push real keys, then looks at the queue, and moves a
 * due recorded key into it only when it is empty. Counted tests that find nothing are the replay's
 * clock; uncounted ones leave that clock alone. All of the state belongs to the current machine.
 */
#include "platform/machine/keyboard.h"

#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "platform/machine/process.h"
#include "platform/machine/video.h"

namespace platform {

namespace {

KeyboardState& keyboard() {
    return machine().keyboard;
}

bool playbackPending(const KeyboardState& kb) {
    return kb.playbackLoaded && kb.nextKey < kb.playback.size();
}

// A key is there now, or the recording says the next one is due.
bool keyAvailable(KeyboardState& kb, bool counted) {
    // A key left unread holds the replay back: until it is taken, no test counts as empty.
    if (!kb.buffer.empty()) return true;
    if (playbackPending(kb)) {
        const KeyboardState::PlaybackKey& next = kb.playback[kb.nextKey];
        // With a recorded count of 2, two counted tests find nothing and the third brings the key.
        // The counter then restarts, as each count is relative to the key before.
        if (kb.emptyTests >= next.emptyTests) {
            kb.buffer.push_back(next.key);
            ++kb.nextKey;
            kb.emptyTests = 0;
            return true;
        }
        if (counted) ++kb.emptyTests;
    }
    return false;
}

// The user closed the display: the program ends as the End key ends it.
[[noreturn]] void displayClosed() {
    gfx::closeGraphics();
    exitProcess(0);
}

// The key-pressed test; counted tests advance the replay and tell the port of empty ones.
bool test(bool counted, bool blocking) {
    MachinePort& port = machinePort();
    if (!port.pollKeys()) displayClosed();
    KeyboardState& kb = keyboard();
    if (keyAvailable(kb, counted)) {
        if (counted) kb.lastTestEmpty = false;
        return true;
    }
    if (counted) {
        ++kb.emptyTestsEver;
        const uint64_t frame = framesDone();
        const uint64_t video = videoGeneration();
        // Worked out before the fields below are overwritten, since it compares this test with the
        // previous empty one.
        const bool busy =
            kb.lastTestEmpty && frame == kb.lastEmptyFrame && video == kb.lastEmptyVideo;
        kb.lastTestEmpty = true;
        kb.lastEmptyFrame = frame;
        kb.lastEmptyVideo = video;
        port.keyTestEmpty(busy, blocking);
    }
    return false;
}

}  // namespace

bool keyPressed() {
    return test(true, false);
}

bool keyWaiting() {
    return test(false, false);
}

uint8_t readChar() {
    while (!test(true, true)) {
    }
    KeyboardState& kb = keyboard();
    // An extended key stays at the front until both halves are read: 0x3B00 gives 0, then 0x3B,
    // and a key test in between still finds it.
    KeyCode k = kb.buffer.front();
    uint8_t ch = static_cast<uint8_t>(k & 0xFF);
    if (ch != 0) {
        kb.buffer.pop_front();
        return ch;
    }
    if (!kb.scanPending) {
        kb.scanPending = true;
        return 0;
    }
    kb.scanPending = false;
    kb.buffer.pop_front();
    return static_cast<uint8_t>(k >> 8);
}

void pushKey(KeyCode key) {
    keyboard().buffer.push_back(key);
}

void clearKeyboard() {
    keyboard() = KeyboardState{};
}

std::size_t startPlayback(const uint8_t* data, std::size_t size) {
    KeyboardState& kb = keyboard();
    // Keys already in the buffer stay and are read before the new recording's first.
    kb.playbackLoaded = false;
    kb.playback.clear();
    kb.nextKey = 0;
    kb.emptyTests = 0;
    // A recording cut short (a full disk, a killed recorder) ends inside a record: the complete
    // records before it still replay.
    const std::size_t whole = size - size % RECORD_BYTES;
    kb.playback.reserve(whole / RECORD_BYTES);
    for (std::size_t i = 0; i < whole; i += RECORD_BYTES) {
        uint32_t count =
            static_cast<uint32_t>(data[i]) | (static_cast<uint32_t>(data[i + 1]) << 8) |
            (static_cast<uint32_t>(data[i + 2]) << 16) | (static_cast<uint32_t>(data[i + 3]) << 24);
        KeyCode key = static_cast<KeyCode>(data[i + 4] | (data[i + 5] << 8));
        kb.playback.push_back({count, key});
    }
    kb.playbackLoaded = true;
    // For 20 bytes, three records are kept and 2 is returned.
    return size - whole;
}

bool playbackActive() {
    return playbackPending(keyboard());
}

uint64_t emptyKeyTests() {
    return keyboard().emptyTestsEver;
}

void skipPlaybackWait() {
    KeyboardState& kb = keyboard();
    if (!playbackPending(kb)) return;
    const uint64_t due = kb.playback[kb.nextKey].emptyTests;
    if (kb.emptyTests >= due) return;
    // With 500 due and 120 made, 380 are added here.
    kb.emptyTestsEver += due - kb.emptyTests;
    kb.emptyTests = due;
}

bool playbackExhausted() {
    const KeyboardState& kb = keyboard();
    // True as soon as the last key enters the buffer, even if still unread, and at once for a
    // recording without records.
    return kb.playbackLoaded && kb.nextKey >= kb.playback.size();
}

}  // namespace platform
