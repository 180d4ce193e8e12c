#include "platform/keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/host.h"
#include "platform/process.h"
#include "platform/video.h"

namespace platform {

namespace {

struct PlaybackKey {
    uint32_t emptyTests;
    KeyCode key;
};

struct KeyboardState {
    std::deque<KeyCode> buffer;
    bool scanPending = false;  // readChar gave the 0 of the front key; its scan code is next

    bool playbackLoaded = false;
    std::vector<PlaybackKey> playback;
    std::size_t nextKey = 0;
    uint64_t emptyTests = 0;  // counted empty tests since the last replayed key came

    // Busy-wait detection: an empty test right after another, with no frame and no drawing in
    // between, means the program is waiting for a key in an editor.
    bool lastTestEmpty = false;
    uint64_t lastEmptyFrame = 0;
    uint64_t lastEmptyVideo = 0;
    double lastPresentMs = 0;
};

KeyboardState kb;

bool playbackPending() {
    return kb.playbackLoaded && kb.nextKey < kb.playback.size();
}

// A key is there now, or the recording says the next one is due.
bool keyAvailable(bool counted) {
    if (!kb.buffer.empty()) return true;
    if (playbackPending()) {
        const PlaybackKey& next = kb.playback[kb.nextKey];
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

// No key can ever come on this host: the headless run has nothing left to do.
bool nothingMoreCanCome() {
    return host().headless() && !playbackPending();
}

void waitingForKey() {
    Host& h = host();
    if (h.headless()) {
        if (!playbackPending() && hostInstalled()) exitProcess(0);
        return;  // unpaced: the replay's next key is only a few tests away
    }
    h.sleepMs(1);
    double now = h.nowMs();
    if (now - kb.lastPresentMs >= 16.0) {
        kb.lastPresentMs = now;
        presentScreen();
    }
}

// The key-pressed test; counted tests advance the replay and notice busy waits.
bool test(bool counted) {
    host().pumpEvents();
    if (keyAvailable(counted)) {
        if (counted) kb.lastTestEmpty = false;
        return true;
    }
    if (counted) {
        uint64_t frame = framesDone();
        uint64_t video = videoGeneration();
        bool busy = kb.lastTestEmpty && frame == kb.lastEmptyFrame && video == kb.lastEmptyVideo;
        kb.lastTestEmpty = true;
        kb.lastEmptyFrame = frame;
        kb.lastEmptyVideo = video;
        if (busy) waitingForKey();
    }
    return false;
}

}  // namespace

bool keyPressed() {
    return test(true);
}

bool keyWaiting() {
    return test(false);
}

uint8_t readChar() {
    while (!test(true)) {
        if (nothingMoreCanCome()) {
            if (hostInstalled()) exitProcess(0);
            // Only a unit test gets here: waiting would never end.
            std::fprintf(stderr, "readChar: no key can ever come\n");
            std::abort();
        }
    }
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
    kb.buffer.push_back(key);
}

void clearKeyboard() {
    kb = KeyboardState{};
}

std::size_t startPlayback(const uint8_t* data, std::size_t size) {
    kb.playbackLoaded = false;
    kb.playback.clear();
    kb.nextKey = 0;
    kb.emptyTests = 0;
    // A recording cut short (a full disk, a killed recorder) ends inside a record: the complete
    // records before it still replay.
    const std::size_t whole = size - size % 6;
    kb.playback.reserve(whole / 6);
    for (std::size_t i = 0; i < whole; i += 6) {
        uint32_t count =
            static_cast<uint32_t>(data[i]) | (static_cast<uint32_t>(data[i + 1]) << 8) |
            (static_cast<uint32_t>(data[i + 2]) << 16) | (static_cast<uint32_t>(data[i + 3]) << 24);
        KeyCode key = static_cast<KeyCode>(data[i + 4] | (data[i + 5] << 8));
        kb.playback.push_back({count, key});
    }
    kb.playbackLoaded = true;
    return size - whole;
}

bool playbackActive() {
    return playbackPending();
}

bool playbackExhausted() {
    return kb.playbackLoaded && kb.nextKey >= kb.playback.size();
}

}  // namespace platform
