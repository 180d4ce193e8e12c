#pragma once
// Everything gasbox-sim measures on a run: the distributions of one disk's quantities and the
// push on the walls, and the lines and plot arguments it reports them with.

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "laws/distributions.h"
#include "laws/pressure.h"
#include "laws/sampler.h"

namespace gasbox::cli {

// What a run is measured with: the laws' own types, used here by their names.
using namespace gasbox::laws;

// One kind of disk of the many-disk gas: how many, their mass and radius.
struct DiskKind {
    uint32_t count = 0;
    double mass = 1.0, radius = 1.0;
};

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
    // Work done ahead for the statistics at the end, a little at a time, by a thread with
    // nothing to analyse for the moment (the laws at the histograms' fine edges). True while
    // some remains.
    bool prepareSome() { return sampler_.prepareSome(PREPARED_EDGES); }

    // Before the first frame, for the many-disk gas of kinds (two or more, or one of a mass
    // other than 1): each disk's kind in stable order, and the energy above the ground the
    // mixture shares (what its temperature follows from). With two kinds or more each kind has
    // its own histograms, against the laws of its own mass and radius.
    void setKinds(const std::vector<DiskKind>& kinds, const std::vector<uint8_t>& kindOf,
                  double energyAboveGround);
    // Before the first frame: the walls' push measured by boxHit and boxFrame instead of
    // wallHit, for a box whose walls move or disks whose masses are not 1.
    void measureWallsAsTheyAre() { boxed_ = true; }
    bool wallsAsTheyAre() const { return boxed_; }
    // On the engine's thread, apart from what the analysis's own thread adds (read once the
    // run is over): a sampled frame's wall hit by a disk of `kind`, with the box's width and
    // height at the hit; and the frame's end, the box at its start and end, and the kinetic
    // energy then.
    void boxHit(uint8_t kind, int wall, double normalBefore, double normalAfter, double width,
                double height);
    void boxFrame(double elapsed, double widthBefore, double heightBefore, double width,
                  double height, double kinetic);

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
    // Of two kinds or more: how many, and each one's sampler.
    size_t kindCount() const { return kinds_.size(); }
    const DistributionSampler& kindSampler(size_t k) const { return *kinds_[k]->sampler; }
    // The mixture's kT from the masses: the mean kinetic energy of a disk.
    double temperature() const;
    // Writes the histograms: with two kinds or more each kind's, in a column `kind`.
    bool writeHistograms(std::FILE* out) const;

  private:
    static constexpr int PREPARED_EDGES = 256;  // a few tens of microseconds
    // A kind's own laws and histograms, and its disks gathered from each frame.
    struct Kind {
        GasSetup setup;
        std::unique_ptr<GasLaws> laws;
        std::unique_ptr<DistributionSampler> sampler;
        std::vector<int> disks;
        std::vector<double> y, vx, vy;
        mutable std::optional<std::array<QuantityStats, QUANTITY_COUNT>> stats;
    };
    // What the box did over the sampled frames, time-weighted sums (boxFrame).
    struct BoxSums {
        double time = 0.0, ideal = 0.0, henderson = 0.0, luding = 0.0, packing = 0.0,
               floorLine = 0.0;
    };
    GasSetup setup_;
    GasLaws laws_;
    DistributionSampler sampler_;
    WallPressure pressure_;
    VirialPressure virial_;
    std::vector<DiskKind> kindList_;
    std::vector<uint8_t> kindOf_;
    std::vector<std::unique_ptr<Kind>> kinds_;  // two or more
    double mixtureEnergy_ = 0.0;
    bool boxed_ = false;
    WallPressure boxPressure_;
    BoxSums box_;
    bool oneRadius() const;
    double kindsPacking(double width, double height) const;
    void writeManyPressure(const std::function<void(const std::string&)>& line) const;
    void writeKindStatistics(const std::function<void(const std::string&)>& line) const;
    const QuantityStats& kindStats(const Kind& k, Quantity q) const;
    // The distances take a while to measure: once, after the run.
    mutable std::optional<std::array<QuantityStats, QUANTITY_COUNT>> stats_;
    const QuantityStats& stats(Quantity q) const;
};

}  // namespace gasbox::cli
