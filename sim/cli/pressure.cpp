#include "sim/cli/pressure.h"

#include <cmath>
#include <limits>

namespace gasbox::cli {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Mean and standard error of the mean of block values; neighbouring frames are correlated,
// blocks of many frames nearly are not.
void meanAndError(const std::vector<double>& values, double& mean, double& error) {
    const size_t k = values.size();
    if (k == 0) {
        mean = error = NaN;
        return;
    }
    double sum = 0.0;
    for (double v : values) sum += v;
    mean = sum / static_cast<double>(k);
    if (k < 2) {
        error = NaN;
        return;
    }
    double sq = 0.0;
    for (double v : values) sq += (v - mean) * (v - mean);
    error = std::sqrt(sq / static_cast<double>(k - 1) / static_cast<double>(k));
}

}  // namespace

WallPressure::WallPressure(uint64_t frames, int blocks) : frames_(frames) {
    uint64_t count = blocks < 1 ? 1 : static_cast<uint64_t>(blocks);
    if (frames_ > 0 && frames_ < count) count = frames_;
    blocks_.resize(static_cast<size_t>(count));
}

void WallPressure::hit(int wall, double normalBefore, double normalAfter) {
    if (wall < 0 || wall > 3) return;
    frameImpulse_[static_cast<size_t>(wall)] += std::fabs(normalAfter - normalBefore);
}

void WallPressure::endFrame(double elapsed) {
    // Frames past the announced number go to the last block.
    uint64_t b = frames_ ? done_ * blocks_.size() / frames_ : 0;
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
    PressureResult r;
    std::array<std::vector<double>, 4> perWall;
    std::vector<double> side, vertical;
    std::array<double, 4> impulse{};
    double time = 0.0;
    for (const Block& b : blocks_) {
        if (!(b.time > 0)) continue;
        std::array<double, 4> p{};
        for (size_t w = 0; w < 4; ++w) {
            p[w] = b.impulse[w] / (b.time * length);
            perWall[w].push_back(p[w]);
            impulse[w] += b.impulse[w];
        }
        time += b.time;
        side.push_back(p[LEFT] - p[RIGHT]);
        vertical.push_back((p[BOTTOM] - p[TOP]) * length - nG);
    }
    r.blocks = static_cast<int>(side.size());
    double unused = 0.0;
    for (size_t w = 0; w < 4; ++w) {
        // The value over the whole run; its error from the spread of the blocks.
        r.pressure[w] = time > 0 ? impulse[w] / (time * length) : NaN;
        meanAndError(perWall[w], unused, r.error[w]);
    }
    meanAndError(side, r.sideBalance, r.sideBalanceError);
    meanAndError(vertical, r.verticalBalance, r.verticalBalanceError);
    return r;
}

}  // namespace gasbox::cli
