/*
 * Runs the gas with a click observer attached and checks what the recording speaker was asked to
 * sound. The fixture connects the speaker to the machine, clickDef hands the observer to a run,
 * and advancing frames then leaves three requests per disk collision. The last part takes its
 * expected count from a reference gas stepped alongside.
 */
#include "view/collision_click.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/speaker.h"
#include "sim/advance.h"
#include "sim/gas.h"
#include "tests/sim/reference_gas.h"
#include "tests/support/recording_speaker.h"

namespace gasbox {
namespace {

using R = platform::RecordingSpeaker::Request;
using K = platform::RecordingSpeaker::Kind;

class CollisionClickTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::connectMachine(&speaker); }
    // The speaker is a member of the fixture, so the machine must let go of it before the fixture
    // is destroyed.
    void TearDown() override { platform::connectMachine(nullptr); }

    platform::RecordingSpeaker speaker;
    // The program's start values with the click on.
    GasDef clickDef() {
        GasDef def;
        def.observer = &click;
        return def;
    }

    CollisionClick click;
    Gas gas;
};

TEST_F(CollisionClickTest, OneClickPerDiskCollisionAndNoneForWalls) {
    const std::vector<R> oneClick = {{K::Tone, 860}, {K::Wait, 30}, {K::Off, 0}};

    // Walls only: floor bounces every 25.6 after the first at 14.8, side walls every 72.
    GasDef def = clickDef();
    def.n = 1;
    startGas(gas, def);
    gas.disks.posX[1] = 100, gas.disks.posY[1] = 100, gas.disks.velX[1] = 3;
    gas.disks.velY[1] = 2;
    for (int f = 0; f < 200; ++f) advanceFrame(gas);
    // Shows that walls were really hit, so the silence checked next is not that of an idle run.
    EXPECT_GT(gas.stats.eventCount, 3u);
    EXPECT_TRUE(speaker.requests.empty());

    // One collision, then walls.
    def.n = 2;
    def.gravity = 0;
    def.frameTime = 100;
    startGas(gas, def);
    // The centres start 100 apart, close at 2 and touch at 2R = 40, so they meet after 30 of the
    // frame's 100 time units.
    gas.disks.posX[1] = 50, gas.disks.posY[1] = 100, gas.disks.velX[1] = 1;
    gas.disks.posX[2] = 150, gas.disks.posY[2] = 100, gas.disks.velX[2] = -1;
    gas.disks.velY[1] = gas.disks.velY[2] = 0;
    advanceFrame(gas);
    EXPECT_EQ(speaker.requests, oneClick);

    // A default run: one click per collision, counted by the plain transcription.
    speaker.requests.clear();
    startGas(gas, clickDef());
    testing::ReferenceGas ref(5, 20, 1);
    for (int f = 0; f < 30; ++f) {
        advanceFrame(gas);
        ref.frame(1.5);
    }
    // Without a collision the comparisons below would pass on nothing.
    ASSERT_GT(ref.collisions, 0);
    ASSERT_EQ(speaker.requests.size(), 3u * static_cast<std::size_t>(ref.collisions));
    for (std::size_t r = 0; r < speaker.requests.size(); r += 3)
        EXPECT_EQ(std::vector<R>(speaker.requests.begin() + r, speaker.requests.begin() + r + 3),
                  oneClick);
}

}  // namespace
}  // namespace gasbox
