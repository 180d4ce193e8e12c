#include "ui/input/key_source.h"

#include <string>

#include "platform/machine/keyboard.h"
#include "platform/machine/language.h"

namespace gasbox {

KeySourceState keySource;

namespace {

void noRecordingNotice(bool) {}
void noMarkNotice() {}

// One record, handed to the system in one write: the count, then the key, little-endian.
// A signal between two writes would leave half a record behind.
void writeRecord(uint32_t idle, KeyCode key) {
    const uint8_t record[platform::RECORD_BYTES] = {
        static_cast<uint8_t>(idle),       static_cast<uint8_t>(idle >> 8),
        static_cast<uint8_t>(idle >> 16), static_cast<uint8_t>(idle >> 24),
        static_cast<uint8_t>(key),        static_cast<uint8_t>(key >> 8)};
    keySource.recordFile->write(record, sizeof record);
}

}  // namespace

void initKeySource() {
    keySource.recording = false;
    keySource.recordFile.reset();
    keySource.idleCount = 0;
    keySource.lastKey = 0;
    keySource.recordingHook = noRecordingNotice;
    keySource.markHook = noMarkNotice;
}

KeyCode readRawKey() {
    const uint8_t ch = platform::readChar();
    if (ch != 0) return ch;
    const uint8_t scan = platform::readChar();
    return platform::scanKey(scan);
}

bool keyPressed() {
    const bool r = platform::keyPressed();
    if (keySource.recording && !r) ++keySource.idleCount;
    return r;
}

KeyCode readKey() {
    while (!keyPressed()) {
    }
    const KeyCode k = readRawKey();
    keySource.lastKey = k;
    if (k == KEY_START_RECORDING) {
        startRecording(platform::PString(RECORDING_FILE));
        keySource.recordingHook(true);
        keySource.lastKey = KEY_NEUTRAL;
    } else if (k == KEY_STOP_RECORDING) {
        stopRecording();
        keySource.recordingHook(false);
        keySource.lastKey = KEY_NEUTRAL;
    }
    const KeyCode result = keySource.lastKey;
    if (keySource.recording && keySource.lastKey != KEY_MARK) {
        writeRecord(keySource.idleCount, keySource.lastKey);
        keySource.idleCount = 0;
    }
    if (keySource.lastKey == KEY_MARK) keySource.markHook();
    return result;
}

void startRecording(const platform::PString& fileName) {
    if (keySource.recording) stopRecording();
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
    keySource.recordFile = std::move(file);
    keySource.idleCount = 0;
    keySource.recording = true;
}

void stopRecording() {
    if (!keySource.recording) return;
    keySource.recordFile->close();
    keySource.recordFile.reset();
    keySource.recording = false;
}

}  // namespace gasbox
