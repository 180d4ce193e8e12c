/*
 * Checks the emulated keyboard from outside, with keys typed by pushKey and with recordings that
 * pair each key with a number of empty tests. A keyPressed that finds nothing uses up one test of
 * the replayed key's count, and the key is due once the count is spent. keyWaiting looks without
 * counting, and readChar takes one byte. All of this state belongs to the platform and not to the
 * fixture, so a test that loops over cases must drain or clear the keyboard between passes.
 */
#include "platform/machine/keyboard.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"
#include "tests/support/fresh_machine.h"
#include "tests/support/recording.h"

namespace {

using gasbox::test::exitCodeOf;

using gasbox::test::emptyTestsUntilKey;
using gasbox::test::recording;

class KeyboardTest : public gasbox::test::FreshMachine {
  protected:
    // startPlayback returns how many bytes at the end form no whole record, so zero means all the
    // data was taken. A failed ASSERT leaves only this helper; the calling test goes on.
    void play(const std::vector<uint8_t>& data) {
        ASSERT_EQ(platform::startPlayback(data.data(), data.size()), 0u);
    }
    // Drains through keyWaiting, so reading out never uses up a replay count.
    static std::vector<uint8_t> readAll() {
        std::vector<uint8_t> out;
        while (platform::keyWaiting()) out.push_back(platform::readChar());
        return out;
    }
};

TEST_F(KeyboardTest, ReadCharGivesExtendedKeysAsZeroThenScanCode) {
    struct Case {
        const char* name;
        std::vector<platform::KeyCode> typed;
        std::vector<uint8_t> read;
    };
    // A code with a zero low byte is extended and reads as two bytes: 0x4800 gives 0, then 0x48.
    // 0xA0 has a zero high byte and stays one byte.
    const Case cases[] = {
        {"letter", {'a'}, {'a'}},
        {"Cyrillic CP866 byte", {0xA0}, {0xA0}},
        {"Up", {0x4800}, {0, 0x48}},
        {"Alt-F10", {0x7100}, {0, 0x71}},
        {"mixed", {'x', 0x4F00, 13, 0x5300}, {'x', 0, 0x4F, 13, 0, 0x53}},
    };
    for (const Case& c : cases) {
        platform::clearKeyboard();
        for (auto k : c.typed) platform::pushKey(k);
        EXPECT_EQ(readAll(), c.read) << c.name;
        EXPECT_FALSE(platform::keyWaiting()) << c.name;
    }
}

TEST_F(KeyboardTest, KeyStaysWaitingBetweenZeroAndScanCode) {
    platform::pushKey(0x4800);
    EXPECT_TRUE(platform::keyPressed());
    EXPECT_TRUE(platform::keyPressed());  // testing never takes a key
    EXPECT_EQ(platform::readChar(), 0);
    EXPECT_TRUE(platform::keyPressed());
    EXPECT_EQ(platform::readChar(), 0x48);
    EXPECT_FALSE(platform::keyWaiting());
}

TEST_F(KeyboardTest, ReplayedKeyArrivesAfterExactlyItsRecordedEmptyTests) {
    // With 0 the very first test must find the key; the limit of 2000 stays above the largest
    // count.
    for (uint32_t n : {0u, 1u, 2u, 7u, 1000u}) {
        platform::clearKeyboard();
        play(recording({{n, 'q'}}));
        EXPECT_EQ(emptyTestsUntilKey(2000), static_cast<int>(n)) << "count " << n;
        EXPECT_EQ(platform::readChar(), 'q');
        EXPECT_TRUE(platform::playbackExhausted());
    }
}

TEST_F(KeyboardTest, CountsRestartAfterEachReplayedKey) {
    play(recording({{3, 'a'}, {0, 'b'}, {5, 0x4800}, {2, 27}}));
    std::vector<int> gaps;
    std::vector<uint8_t> chars;
    while (platform::playbackActive() || platform::keyWaiting()) {
        gaps.push_back(emptyTestsUntilKey(100));
        chars.push_back(platform::readChar());
        // Takes the scan code in the same pass, so 0x4800 adds two bytes but only one gap, the 5.
        if (chars.back() == 0) chars.push_back(platform::readChar());
    }
    EXPECT_EQ(gaps, (std::vector<int>{3, 0, 5, 2}));
    EXPECT_EQ(chars, (std::vector<uint8_t>{'a', 'b', 0, 0x48, 27}));
}

TEST_F(KeyboardTest, SkippedWaitBringsTheKeyNextAndCountsEveryTestItStoodFor) {
    play(recording({{0xFFFFFFFFu, 'k'}, {6, 'l'}}));
    const uint64_t before = platform::emptyKeyTests();
    EXPECT_FALSE(platform::keyPressed());
    EXPECT_FALSE(platform::keyPressed());
    platform::skipPlaybackWait();
    EXPECT_TRUE(platform::keyPressed());
    // The two tests made by hand are part of the total, so the skip adds only the remaining
    // 0xFFFFFFFD.
    EXPECT_EQ(platform::emptyKeyTests() - before, 0xFFFFFFFFu);
    EXPECT_EQ(platform::readChar(), 'k');
    // The next key's count starts afresh; skipping once it is due changes nothing.
    EXPECT_EQ(emptyTestsUntilKey(100), 6);
    platform::skipPlaybackWait();
    // Summed in 64 bits, as 0xFFFFFFFF + 6 would wrap round to 5 in 32.
    EXPECT_EQ(platform::emptyKeyTests() - before, uint64_t{0xFFFFFFFF} + 6);
    EXPECT_EQ(platform::readChar(), 'l');
    // With nothing left to replay there is nothing to skip.
    platform::skipPlaybackWait();
    EXPECT_FALSE(platform::keyPressed());
    EXPECT_EQ(platform::emptyKeyTests() - before, uint64_t{0xFFFFFFFF} + 7);
}

TEST_F(KeyboardTest, KeyWaitingNeverCounts) {
    play(recording({{2, 'z'}}));
    // Fifty looks far exceed the count of 2, so the key would show up here if they counted.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(platform::keyWaiting());
    EXPECT_FALSE(platform::keyPressed());
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(platform::keyWaiting());
    EXPECT_FALSE(platform::keyPressed());
    // Due now: both tests give the same answer.
    EXPECT_TRUE(platform::keyWaiting());
    EXPECT_TRUE(platform::keyPressed());
    EXPECT_EQ(platform::readChar(), 'z');
}

TEST_F(KeyboardTest, TypedKeyWaitingDoesNotAdvanceTheReplay) {
    play(recording({{2, 'r'}}));
    platform::pushKey('t');
    // Three tests are more than the recorded 2, but each finds the typed key and so is not empty;
    // the full 2 are still to come afterwards.
    EXPECT_TRUE(platform::keyPressed());
    EXPECT_TRUE(platform::keyPressed());
    EXPECT_TRUE(platform::keyPressed());
    EXPECT_EQ(platform::readChar(), 't');
    EXPECT_EQ(emptyTestsUntilKey(10), 2);
    EXPECT_EQ(platform::readChar(), 'r');
}

TEST_F(KeyboardTest, ReadCharWaitsThroughTheRecordedCount) {
    play(recording({{4, 'w'}}));
    EXPECT_EQ(platform::readChar(), 'w');
}

TEST_F(KeyboardTest, TornLastRecordIsLeftOutAndTheWholeOnesPlay) {
    // Each tail is shorter than one record, and its length is what startPlayback has to return.
    for (std::size_t torn : {1u, 4u, 5u}) {
        std::vector<uint8_t> data = recording({{0, 'a'}, {2, 'b'}});
        data.insert(data.end(), torn, 0x01);
        EXPECT_EQ(platform::startPlayback(data.data(), data.size()), torn);
        EXPECT_EQ(platform::readChar(), 'a');
        EXPECT_EQ(emptyTestsUntilKey(10), 2);
        EXPECT_EQ(platform::readChar(), 'b');
        EXPECT_TRUE(platform::playbackExhausted()) << torn;
    }
    std::vector<uint8_t> shorter(5, 0x01);
    EXPECT_EQ(platform::startPlayback(shorter.data(), shorter.size()), 5u);
    EXPECT_TRUE(platform::playbackExhausted());
    EXPECT_FALSE(platform::keyPressed());
}

TEST_F(KeyboardTest, EmptyRecordingIsExhaustedAtOnce) {
    play({});
    EXPECT_FALSE(platform::playbackActive());
    EXPECT_TRUE(platform::playbackExhausted());
}

TEST_F(KeyboardTest, NewRecordingReplacesTheOldOne) {
    // Both old keys are due at once, so a leftover would show as a gap of 0 instead of 1.
    play(recording({{0, 'a'}, {0, 'b'}}));
    play(recording({{1, 'c'}}));
    EXPECT_EQ(emptyTestsUntilKey(10), 1);
    EXPECT_EQ(platform::readChar(), 'c');
    EXPECT_FALSE(platform::keyWaiting());
}

}  // namespace
