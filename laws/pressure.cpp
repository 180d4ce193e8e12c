/*
 * Turns wall hits and collision terms, gathered frame by frame, into pressures with standard
 * errors. Both accumulators work alike: events add to a sum for the current frame, endFrame moves
 * that sum into the block the frame falls in, and result reads the blocks. Events therefore have
 * to come before the endFrame of their own frame; until then result counts them but leaves their
 * impulse or virial out. Pressures and Z come from totals over the run, their errors from the
 * scatter between blocks.
 */
#include "laws/pressure.h"

#include <cmath>
#include <limits>

namespace gasbox::laws {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double finiteOrNaN(double v) {
    return std::isfinite(v) ? v : NaN;
}

// No values leave both NaN; a single value gives a mean but no error.
struct MeanError {
    double mean = NaN, error = NaN;
};

// Mean and standard error of the mean of block values; neighbouring frames are correlated,
// blocks of many frames nearly are not.
MeanError meanAndError(const std::vector<double>& values) {
    MeanError out;
    const size_t k = values.size();
    if (k == 0) return out;
    double sum = 0.0;
    for (double v : values) sum += v;
    out.mean = sum / static_cast<double>(k);
    if (k < 2) return out;
    double sq = 0.0;
    for (double v : values) sq += (v - out.mean) * (v - out.mean);
    // Sample variance (k - 1) over k: values 1 and 3 have mean 2 and sq 2, so the error is sqrt(2
    // / 1 / 2) = 1.
    out.error = std::sqrt(sq / static_cast<double>(k - 1) / static_cast<double>(k));
    return out;
}

}  // namespace

WallPressure::WallPressure(uint64_t frames, int blocks) : frames_(frames) {
    uint64_t count = blocks < 1 ? 1 : static_cast<uint64_t>(blocks);
    // Fewer frames than blocks would leave some blocks without a frame.
    if (frames_ > 0 && frames_ < count) count = frames_;
    blocks_.resize(static_cast<size_t>(count));
}

void WallPressure::hit(int wall, double normalBefore, double normalAfter) {
    if (wall < 0 || wall > 3) return;
    // The size of the change counts, whichever way the wall faces: from -2 to 2 adds 4.
    frameImpulse_[static_cast<size_t>(wall)] += std::fabs(normalAfter - normalBefore);
    ++hits_;
}

void WallPressure::endFrame(double elapsed) {
    // Frames past the announced number go to the last block.
    uint64_t b = frames_ ? done_ * blocks_.size() / frames_ : 0;
    // With 10 frames in 4 blocks, frames 0-2 go to block 0, 3-4 to 1, 5-7 to 2 and 8-9 to 3; an
    // eleventh would give 4, one past the end.
    if (b >= blocks_.size()) b = blocks_.size() - 1;
    Block& block = blocks_[static_cast<size_t>(b)];
    for (size_t w = 0; w < 4; ++w) {
        block.impulse[w] += frameImpulse_[w];
        frameImpulse_[w] = 0.0;
    }
    block.time += elapsed;
    ++done_;
}

PressureResult WallPressure::result(double length, double nG) const {
    return result(length, length, nG);
}

PressureResult WallPressure::result(double across, double upright, double nG) const {
    const double length = across;
    const std::array<double, 4> lengths = {upright, upright, across, across};  // by Wall
    PressureResult r;
    std::vector<double> means;
    std::array<std::vector<double>, 4> perWall;
    std::vector<double> side, vertical;
    std::array<double, 4> impulse{};
    double time = 0.0;
    for (const Block& b : blocks_) {
        // A block without time has no pressure, and its impulse stays out of the totals too.
        if (!(b.time > 0)) continue;
        std::array<double, 4> p{};
        for (size_t w = 0; w < 4; ++w) {
            p[w] = finiteOrNaN(b.impulse[w] / (b.time * lengths[w]));
            perWall[w].push_back(p[w]);
            impulse[w] += b.impulse[w];
        }
        means.push_back((p[0] + p[1] + p[2] + p[3]) / 4);
        time += b.time;
        side.push_back(p[LEFT] - p[RIGHT]);
        vertical.push_back((p[BOTTOM] - p[TOP]) * length - nG);
    }
    r.blocks = static_cast<int>(side.size());
    r.hits = hits_;
    for (size_t w = 0; w < 4; ++w) {
        // The value over the whole run; its error from the spread of the blocks.
        r.pressure[w] = time > 0 ? finiteOrNaN(impulse[w] / (time * lengths[w])) : NaN;
        r.error[w] = meanAndError(perWall[w]).error;
    }
    r.meanError = meanAndError(means).error;
    r.mean = (r.pressure[0] + r.pressure[1] + r.pressure[2] + r.pressure[3]) / 4;
    const MeanError sides = meanAndError(side), heights = meanAndError(vertical);
    r.sideBalance = sides.mean, r.sideBalanceError = sides.error;
    r.verticalBalance = heights.mean, r.verticalBalanceError = heights.error;
    return r;
}

VirialPressure::VirialPressure(uint64_t frames, int blocks) : frames_(frames) {
    uint64_t count = blocks < 1 ? 1 : static_cast<uint64_t>(blocks);
    if (frames_ > 0 && frames_ < count) count = frames_;
    blocks_.resize(static_cast<size_t>(count));
}

void VirialPressure::endFrame(double elapsed, double kinetic) {
    uint64_t b = frames_ ? done_ * blocks_.size() / frames_ : 0;
    if (b >= blocks_.size()) b = blocks_.size() - 1;
    Block& block = blocks_[static_cast<size_t>(b)];
    block.virial += frameVirial_;
    block.kineticTime += kinetic * elapsed;
    frameVirial_ = 0.0;
    ++done_;
}

VirialPressure::Result VirialPressure::result() const {
    // Z = P A / (N kT) = 1 + sum(d.j) / (2 sum(K dt)).
    std::vector<double> z;
    double virial = 0.0, kineticTime = 0.0;
    for (const Block& b : blocks_) {
        if (!(b.kineticTime > 0)) continue;
        // N kT is K, so K times T becomes the sum of K dt: virial 6 over kineticTime 10 gives 1 +
        // 6 / 20 = 1.3.
        z.push_back(finiteOrNaN(1 + b.virial / (2 * b.kineticTime)));
        virial += b.virial;
        kineticTime += b.kineticTime;
    }
    Result r;
    r.blocks = static_cast<int>(z.size());
    r.collisions = collisions_;
    if (collisions_ == 0) {
        // The ideal gas's Z = 1 would be no measurement at all.
        r.z = r.zError = NaN;
        return r;
    }
    r.zError = meanAndError(z).error;
    r.z = kineticTime > 0 ? finiteOrNaN(1 + virial / (2 * kineticTime)) : NaN;
    return r;
}

}  // namespace gasbox::laws
