#pragma once
// The machine's keyboard buffer. Hosts put keys in; the program takes them out.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/machine/key_codes.h"

namespace platform {

// The key-pressed test. Never blocks. When a recording is being replayed, every test that
// finds no key counts towards the next recorded key: the key arrives after exactly its
// recorded number of empty tests. Only the key source of the program calls this.
bool keyPressed();
// The same answer without counting: for the run loop's own look at the keyboard.
bool keyWaiting();
// Blocking character read: an ordinary key gives its character; an extended key gives 0,
// then its scan code at the next read.
uint8_t readChar();

// Hosts and tests: a key typed on the keyboard. Ordinary keys as their character code,
// extended keys as scan code * 256.
void pushKey(KeyCode key);
// The buffer empty and no recording, as after a reset.
void clearKeyboard();

// A recorded key: 32-bit empty-test count, 16-bit key, little-endian.
inline constexpr std::size_t RECORD_BYTES = 6;
// Playback of a keystroke recording (6-byte records: 32-bit empty-test count, 16-bit key,
// little-endian). Replaces whatever was being played. A torn last record is left out; returns
// how many bytes it had (0 for a whole recording).
std::size_t startPlayback(const uint8_t* data, std::size_t size);
bool playbackActive();     // a recording is loaded and has keys left
bool playbackExhausted();  // a recording was loaded and all its keys have been delivered
// Counted key tests that found no key, since the machine started (wrapping); a wait run
// through by skipPlaybackWait counts as every test it stood for.
uint64_t emptyKeyTests();
// The empty tests still due before the replay's next key are all made at once, so the next
// test brings it. Only for a wait that nothing but that key can end and that shows nothing
// meanwhile: the screens and the counts are those of making the tests one by one.
void skipPlaybackWait();

// The keyboard's state, kept by the machine.
struct KeyboardState {
    struct PlaybackKey {
        uint32_t emptyTests;
        KeyCode key;
    };
    std::deque<KeyCode> buffer;
    bool scanPending = false;  // readChar gave the 0 of the front key; its scan code is next

    bool playbackLoaded = false;
    std::vector<PlaybackKey> playback;
    std::size_t nextKey = 0;
    uint64_t emptyTests = 0;      // counted empty tests since the last replayed key came
    uint64_t emptyTestsEver = 0;  // every counted empty test, replay or not

    // Busy-wait detection: an empty test right after another, with no frame and no drawing in
    // between, means the program is waiting for a key in an editor.
    bool lastTestEmpty = false;
    uint64_t lastEmptyFrame = 0;
    uint64_t lastEmptyVideo = 0;
};

}  // namespace platform
