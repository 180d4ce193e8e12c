#pragma once
// The machine's keyboard buffer. Hosts put keys in; the program takes them out.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using KeyCode = uint16_t;  // character in the low byte, or scan code in the high byte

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
void clearKeyboard();

// Playback of a keystroke recording (6-byte records: 32-bit empty-test count, 16-bit key,
// little-endian). Replaces whatever was being played. A torn last record is left out; returns
// how many bytes it had (0 for a whole recording).
std::size_t startPlayback(const uint8_t* data, std::size_t size);
bool playbackActive();     // a recording is loaded and has keys left
bool playbackExhausted();  // a recording was loaded and all its keys have been delivered

}  // namespace platform
