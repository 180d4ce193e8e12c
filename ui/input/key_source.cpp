#include "ui/input/key_source.h"

#include <string>

#include "platform/machine/keyboard.h"
#include "platform/machine/language.h"

namespace gasbox {

// One record, handed to the system in one write: the count, then the key, little-endian.
// A signal between two writes would leave half a record behind.
void KeySource::writeRecord(uint32_t idle, KeyCode key) {
    const uint8_t record[platform::RECORD_BYTES] = {
        static_cast<uint8_t>(idle),       static_cast<uint8_t>(idle >> 8),
        static_cast<uint8_t>(idle >> 16), static_cast<uint8_t>(idle >> 24),
        static_cast<uint8_t>(key),        static_cast<uint8_t>(key >> 8)};
    recordFile->write(record, sizeof record);
}

KeyCode readRawKey() {
    const uint8_t ch = platform::readChar();
    if (ch != 0) return ch;
    // A zero character announces an extended key, whose scan code has to be taken by a second
    // read.
    const uint8_t scan = platform::readChar();
    return platform::scanKey(scan);
}

bool KeySource::keyPressed() {
    // The machine counts the empty tests: a headless replay may run a long wait through at
    // once, and the recording still holds every test of it.
    const uint64_t before = platform::emptyKeyTests();
    const bool r = platform::keyPressed();
    if (recording) idleCount += static_cast<uint32_t>(platform::emptyKeyTests() - before);
    return r;
}

KeyCode KeySource::readKey() {
    while (!keyPressed()) {
    }
    const KeyCode k = readRawKey();
    lastKey = k;
    if (k == KEY_START_RECORDING) {
        // Recording is on from here, so the neutral key replacing this one becomes the first
        // record, with count 0.
        startRecording(platform::PString(RECORDING_FILE));
        recordingHook(true);
        lastKey = KEY_NEUTRAL;
    } else if (k == KEY_STOP_RECORDING) {
        stopRecording();
        recordingHook(false);
        lastKey = KEY_NEUTRAL;
    }
    // Kept before markHook runs, since a hook that reads keys would change lastKey.
    const KeyCode result = lastKey;
    // KEY_MARK writes nothing and leaves the count running into the next record.
    if (recording && lastKey != KEY_MARK) {
        writeRecord(idleCount, lastKey);
        idleCount = 0;
    }
    if (lastKey == KEY_MARK) markHook();
    return result;
}

void KeySource::startRecording(const platform::PString& fileName) {
    if (recording) stopRecording();
    auto file = std::make_unique<platform::OutputFile>();
    const std::string name(fileName.bytes());
    file->create(name,
                 platform::localText(
                     "запись клавиш " + name +
                         " не удаётся создать или записать в "
                         "текущем каталоге: запустите программу в каталоге, куда можно писать",
                     "the key recording " + name +
                         " cannot be created or written in the "
                         "current directory: start the program in a directory you may write "
                         "to"));
    recordFile = std::move(file);
    idleCount = 0;
    recording = true;
}

void KeySource::stopRecording() {
    if (!recording) return;
    recordFile->close();
    recordFile.reset();
    recording = false;
}

}  // namespace gasbox
