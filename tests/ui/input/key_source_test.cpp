/*
 * Pushes keys into the emulated keyboard, reads them back through the fixture's KeySource and
 * compares the recording file, byte by byte, with records built by hand. A start key begins the
 * file with a neutral record of count 0; after that each recorded key is stored behind the number
 * of keyPressed calls that found nothing since the record before it. The file lies in the scratch
 * directory that the fixture makes current, so no test sees another's recording.
 */
#include "ui/input/key_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "editor_fixture.h"
#include "platform/machine/files.h"
#include "tests/support/file_size_limit.h"

namespace gasbox {

using namespace platform::keys;
namespace {

using Bytes = std::vector<uint8_t>;

class KeySourceTest : public test::EditorTest {
  protected:
    // Can be called while a recording is still running. A file that does not exist gives no bytes,
    // just like an empty one.
    static Bytes recordingBytes() {
        std::ifstream in(RECORDING_FILE, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // n key tests that find nothing.
    void emptyTests(int n) {
        // A failed ASSERT leaves only this helper, so the calling test goes on with fewer tests
        // counted.
        for (int i = 0; i < n; ++i) ASSERT_FALSE(keySource.keyPressed());
    }
    // The key joins the end of the buffer, so this returns k's own result only when no other key
    // is waiting.
    KeyCode press(KeyCode k) {
        platform::pushKey(k);
        return keySource.readKey();
    }
};

// Four count bytes and two key bytes, low byte first: record(300, 'b') is 2C 01 00 00 62 00.
Bytes record(uint32_t idle, KeyCode key) {
    return {static_cast<uint8_t>(idle),       static_cast<uint8_t>(idle >> 8),
            static_cast<uint8_t>(idle >> 16), static_cast<uint8_t>(idle >> 24),
            static_cast<uint8_t>(key),        static_cast<uint8_t>(key >> 8)};
}

Bytes records(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(KeySourceTest, ExtendedKeysAreFoldedIntoOneCode) {
    keys({'a', KEY_UP, KEY_F1, 200});
    EXPECT_EQ(readRawKey(), 'a');
    EXPECT_EQ(readRawKey(), KEY_UP);
    EXPECT_EQ(keySource.readKey(), KEY_F1);
    EXPECT_EQ(keySource.readKey(), 200);
    EXPECT_EQ(keySource.lastKey, 200);
    EXPECT_FALSE(keySource.keyPressed());
}

TEST_F(KeySourceTest, RecordsTheKeysBetweenStartAndStopWithTheirEmptyTests) {
    EXPECT_EQ(press(KEY_START_RECORDING), KEY_NEUTRAL);
    emptyTests(3);
    EXPECT_EQ(press('a'), 'a');
    // More than 255, so the count needs its second byte.
    emptyTests(300);
    EXPECT_EQ(press('b'), 'b');
    emptyTests(2);
    EXPECT_EQ(press(KEY_STOP_RECORDING), KEY_NEUTRAL);
    EXPECT_FALSE(keySource.recording);
    EXPECT_EQ(recordingBytes(),
              records({record(0, KEY_NEUTRAL), record(3, 'a'), record(300, 'b')}));
    // Tests after the stop are not counted.
    emptyTests(5);
    EXPECT_EQ(press('c'), 'c');
    // Still the three records of six bytes each: 'c' came after the stop and was not added.
    EXPECT_EQ(recordingBytes().size(), 18u);
}

TEST_F(KeySourceTest, EveryRecordIsOnDiskAsSoonAsItsKeyIsRead) {
    press(KEY_START_RECORDING);
    EXPECT_EQ(recordingBytes(), record(0, KEY_NEUTRAL));
    emptyTests(1);
    press(KEY_UP);
    // An extended key is stored as 00 then its scan code.
    EXPECT_EQ(recordingBytes(), records({record(0, KEY_NEUTRAL), Bytes{1, 0, 0, 0, 0x00, 0x48}}));
}

TEST_F(KeySourceTest, SecondStartBeginsTheFileAgain) {
    press(KEY_START_RECORDING);
    emptyTests(4);
    press('x');
    // The second start drops the record of 'x' and sets the count back, so 'y' carries 2 and not a
    // sum with earlier tests.
    press(KEY_START_RECORDING);
    emptyTests(2);
    press('y');
    press(KEY_STOP_RECORDING);
    EXPECT_EQ(recordingBytes(), records({record(0, KEY_NEUTRAL), record(2, 'y')}));
}

TEST_F(KeySourceTest, StopWithoutRecordingTouchesNoFile) {
    EXPECT_EQ(press(KEY_STOP_RECORDING), KEY_NEUTRAL);
    EXPECT_EQ(keySource.lastKey, KEY_NEUTRAL);
    EXPECT_FALSE(std::filesystem::exists(RECORDING_FILE));
}

TEST_F(KeySourceTest, MarkIsHandedOnButNeitherWrittenNorResettingTheCount) {
    // The static counter lives as long as the process, so it is set to zero again for a repeated
    // run of the test.
    static int marks;
    marks = 0;
    keySource.markHook = [] { ++marks; };
    press(KEY_START_RECORDING);
    emptyTests(2);
    EXPECT_EQ(press(KEY_MARK), KEY_MARK);
    EXPECT_EQ(marks, 1);
    emptyTests(1);
    press('a');
    // The two tests before the mark and the one after it add up to 3.
    EXPECT_EQ(recordingBytes(), records({record(0, KEY_NEUTRAL), record(3, 'a')}));
    // Marks outside a recording reach the hook too.
    press(KEY_STOP_RECORDING);
    press(KEY_MARK);
    EXPECT_EQ(marks, 2);
}

TEST_F(KeySourceTest, NeutralKeyTypedByTheUserIsAnOrdinaryKey) {
    press(KEY_START_RECORDING);
    EXPECT_EQ(press(KEY_NEUTRAL), KEY_NEUTRAL);
    EXPECT_EQ(recordingBytes(), records({record(0, KEY_NEUTRAL), record(0, KEY_NEUTRAL)}));
}

TEST_F(KeySourceTest, RecordingHookHearsEveryStartAndStop) {
    static std::vector<bool> notices;
    notices.clear();
    keySource.recordingHook = [](bool on) { notices.push_back(on); };
    // A stop is announced even when no recording is running, which gives the first false in the
    // list.
    press(KEY_STOP_RECORDING);
    press(KEY_START_RECORDING);
    press(KEY_START_RECORDING);
    press(KEY_STOP_RECORDING);
    EXPECT_EQ(notices, (std::vector<bool>{false, true, true, false}));
}

TEST_F(KeySourceTest, IdleCountWrapsAt32Bits) {
    press(KEY_START_RECORDING);
    // Set by hand just below the limit; three empty tests take it through FFFFFFFF and 0 to 1.
    keySource.idleCount = 0xFFFFFFFEu;
    emptyTests(3);
    EXPECT_EQ(keySource.idleCount, 1u);
    press('z');
    EXPECT_EQ(recordingBytes(), records({record(0, KEY_NEUTRAL), record(1, 'z')}));
}

TEST_F(KeySourceTest, KeyTypedEarlyIsCountedWhenItIsRead) {
    press(KEY_START_RECORDING);
    platform::pushKey('q');  // waits in the buffer: the tests now find it
    // A test that finds a key does not count as empty, so 'q' is stored with 0.
    EXPECT_TRUE(keySource.keyPressed());
    EXPECT_TRUE(keySource.keyPressed());
    EXPECT_EQ(keySource.readKey(), 'q');
    EXPECT_EQ(recordingBytes(), records({record(0, KEY_NEUTRAL), record(0, 'q')}));
}

TEST_F(KeySourceTest, InitialisationForgetsARecording) {
    press(KEY_START_RECORDING);
    emptyTests(2);
    // The new object does not record, so later tests and keys leave the count at 0 and the file
    // with its first record only.
    keySource = KeySource{};
    EXPECT_FALSE(keySource.recording);
    EXPECT_EQ(keySource.idleCount, 0u);
    EXPECT_EQ(keySource.lastKey, 0);
    emptyTests(2);
    EXPECT_EQ(keySource.idleCount, 0u);
    EXPECT_EQ(press('a'), 'a');
    EXPECT_EQ(recordingBytes(), record(0, KEY_NEUTRAL));
}

TEST_F(KeySourceTest, FileThatCannotBeCreatedEndsTheProgram) {
    // A directory that already has the file's name makes creating the file fail.
    std::filesystem::create_directory(RECORDING_FILE);
    platform::pushKey(KEY_START_RECORDING);
    // The fixture's exit handler throws instead of ending the process, which is how the code gets
    // back here.
    const int code = test::exitCodeOf([this] { keySource.readKey(); });
    EXPECT_EQ(code, platform::RT_ACCESS_DENIED);
    EXPECT_NE(console.find("Runtime error 5"), std::string::npos) << console;
}

TEST_F(KeySourceTest, RecordThatCannotBeWrittenEndsTheProgram) {
    // The recording has to start before the limit is set, so that its first six bytes still fit
    // and the failure falls on the second record.
    platform::pushKey(KEY_START_RECORDING);
    keySource.readKey();
    test::FileSizeLimit full(6);  // the disk is full after the first record
    platform::pushKey('a');
    EXPECT_EQ(test::exitCodeOf([this] { keySource.readKey(); }), platform::RT_DISK_WRITE);
    EXPECT_NE(console.find("Runtime error 101"), std::string::npos) << console;
}

TEST_F(KeySourceTest, SymbolicLinkIsNeverFollowed) {
    { std::ofstream("notes.txt") << "mine"; }
    std::filesystem::create_symlink("notes.txt", RECORDING_FILE);
    platform::pushKey(KEY_START_RECORDING);
    // Opening through the link would have emptied or overwritten notes.txt; the start must fail
    // with its text intact.
    EXPECT_EQ(test::exitCodeOf([this] { keySource.readKey(); }), platform::RT_ACCESS_DENIED);
    std::ifstream in("notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
    std::filesystem::remove("notes.txt");
}

}  // namespace
}  // namespace gasbox
