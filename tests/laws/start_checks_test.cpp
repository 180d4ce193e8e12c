// The checks every face makes before a run: the cause and the bound, and the frame time the
// clock can follow.

#include "laws/start_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gasbox::laws {
namespace {

TEST(StartChecks, CauseAndBound) {
    using Cause = MotionCheck::Cause;
    struct Case {
        double kinetic, gravity;
        Cause cause;
    };
    // Rows come in pairs that close in on a threshold: gravity passes at 2e299 and fails at
    // 2.3e299, kinetic energy passes at 1e302 and fails at 1e303. The verdicts are pinned for the
    // one set-up built in the loop, so changing its values may move them.
    const Case cases[] = {
        {39.0625, 1, Cause::None},
        {39.0625, 2e299, Cause::None},
        {39.0625, 2.3e299, Cause::Gravity},
        {39.0625, -1e306, Cause::Gravity},
        {1e302, 0, Cause::None},
        {1e303, 0, Cause::Kinetic},
        {std::numeric_limits<double>::infinity(), 0, Cause::Kinetic},
    };
    for (const Case& c : cases) {
        MotionStart m;
        m.n = 5;
        m.kinetic = c.kinetic;
        m.gravity = c.gravity;
        m.contact = 1600;
        m.xMin = m.yMin = 20;
        m.xMax = m.yMax = 236;
        const MotionCheck got = checkMotion(m);
        EXPECT_EQ(got.cause, c.cause) << c.kinetic << " " << c.gravity;
        // Both entry points must agree: the status is ok exactly when no cause is named.
        EXPECT_EQ(motionOverflow(m).ok(), c.cause == Cause::None);
        if (c.cause == Cause::Gravity) {
            // The bound is the pull the check lets through, near enough.
            m.gravity = got.limit * 0.99;
            EXPECT_EQ(checkMotion(m).cause, Cause::None) << got.limit;
            // Only gravity changes between the two probes, so one percent either side of the limit
            // must flip the verdict.
            m.gravity = got.limit * 1.01;
            EXPECT_EQ(checkMotion(m).cause, Cause::Gravity) << got.limit;
        }
    }
}

TEST(StartChecks, FrameTimesTheClockCanFollow) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(frameTimeFits(0, 0));
    EXPECT_TRUE(frameTimeFits(1.5, 1e6));
    EXPECT_TRUE(frameTimeFits(1e290, 0));
    EXPECT_FALSE(frameTimeFits(1e300, 0));
    // 1.7e308 is just under the largest double, about 1.8e308.
    EXPECT_FALSE(frameTimeFits(1e299, 1.7e308));
    EXPECT_FALSE(frameTimeFits(-1, 0));
    EXPECT_FALSE(frameTimeFits(inf, 0));
    // NaN compares false with everything, so a check that only rejects values out of range would
    // let it pass.
    EXPECT_FALSE(frameTimeFits(std::nan(""), 0));
}

}  // namespace
}  // namespace gasbox::laws
