#include "platform/sdl/square_wave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::SquareWave;

int signChanges(const std::vector<int16_t>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i] > 0) != (s[i - 1] > 0);
    return n;
}

TEST(SquareWave, MillisecondsBecomeWholeSamplesWithoutLosingFractions) {
    SquareWave at48k(48000);
    EXPECT_EQ(at48k.samplesFor(30), 1440u);
    EXPECT_EQ(at48k.samplesFor(0), 0u);
    EXPECT_EQ(at48k.samplesFor(-5), 0u);

    SquareWave at44k(44100);  // 44.1 samples a millisecond
    std::size_t total = 0;
    for (int i = 0; i < 10; ++i) {
        const std::size_t n = at44k.samplesFor(1);
        EXPECT_TRUE(n == 44 || n == 45) << n;
        total += n;
    }
    EXPECT_EQ(total, 441u);
}

TEST(SquareWave, A30MsClickAt860HzStartsHighAndHoldsTheFrequency) {
    SquareWave w(48000);
    w.setFrequency(860);
    std::vector<int16_t> click(w.samplesFor(30));
    w.generate(click.data(), click.size(), 6000);
    for (int16_t v : click) ASSERT_TRUE(v == 6000 || v == -6000) << v;
    EXPECT_EQ(click.front(), 6000);
    // 25.8 periods: 51 or 52 sign changes.
    const int changes = signChanges(click);
    EXPECT_GE(changes, 51);
    EXPECT_LE(changes, 52);
}

TEST(SquareWave, PiecesContinueTheWaveAndARestartBeginsItAfresh) {
    SquareWave whole(48000), pieces(48000);
    whole.setFrequency(860);
    pieces.setFrequency(860);
    std::vector<int16_t> a(1000), b(1000);
    whole.generate(a.data(), a.size(), 100);
    pieces.generate(b.data(), 333, 100);
    pieces.generate(b.data() + 333, 667, 100);
    EXPECT_EQ(a, b);

    // 1440 samples end inside a low half period; a new tone starts high at once.
    std::vector<int16_t> first(1440), second(29);
    pieces.restart();
    pieces.generate(first.data(), first.size(), 100);
    EXPECT_EQ(first.back(), -100);
    pieces.restart();
    pieces.generate(second.data(), second.size(), 100);
    // The first half period is 27.9 samples long.
    for (std::size_t i = 0; i < 28; ++i) EXPECT_EQ(second[i], 100) << i;
    EXPECT_EQ(second[28], -100);
}

}  // namespace
