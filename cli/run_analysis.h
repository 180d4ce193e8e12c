#pragma once
// Everything gasbox-sim measures on a run: the distributions of one disk's quantities and the
// push on the walls, and the lines and plot arguments it reports them with.

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "laws/distributions.h"
#include "laws/pressure.h"
#include "laws/sampler.h"

namespace gasbox::cli {

// What a run is measured with: the laws' own types, used here by their names.
using namespace gasbox::laws;

class RunAnalysis {
  public:
    // sampledFrames: how many frames will be sampled (for the blocks of the pressure errors).
    RunAnalysis(const GasSetup& setup, int bins, uint64_t sampledFrames);
    RunAnalysis(const RunAnalysis&) = delete;
    RunAnalysis& operator=(const RunAnalysis&) = delete;

    // A wall hit during a sampled frame: wall 1..4 is left, right, bottom, top; normal
    // velocities toward the wall before and after.
    void wallHit(int wall, double normalBefore, double normalAfter);
    // A collision during a sampled frame, d . j of its contact vector and the momentum moved.
    void collision(double dj) { virial_.collision(dj); }
    // The end of a sampled frame: each disk's centre height and velocity (disks 0..n-1 of the
    // arrays), and the time the frame advanced.
    void endFrame(const double* y, const double* vx, const double* vy, int n, double elapsed);

    // The statistics lines, one per quantity, then moments and pressure. False on a failed write.
    bool writeStatistics(std::FILE* out) const;
    // Arguments for the plot script after its CSV and output names.
    std::vector<std::string> plotArguments(const std::string& title) const;

    const GasLaws& laws() const { return laws_; }
    const DistributionSampler& sampler() const { return sampler_; }
    PressureResult pressure() const;
    // Length of a wall's contact line: the box side less two radii (the floor's, across).
    double wallLength() const;
    double uprightLength() const;
    // The area the pressure is measured over: the centres' with walls, the box's when periodic.
    double area() const;
    // Share of the box the disks cover.
    double packing() const;

  private:
    GasSetup setup_;
    GasLaws laws_;
    DistributionSampler sampler_;
    WallPressure pressure_;
    VirialPressure virial_;
    void writeManyPressure(const std::function<void(const std::string&)>& line) const;
    // The distances take a while to measure: once, after the run.
    mutable std::optional<std::array<QuantityStats, QUANTITY_COUNT>> stats_;
    const QuantityStats& stats(Quantity q) const;
};

}  // namespace gasbox::cli
