#pragma once
// Accumulates one disk's vx, vy, speed, height and kinetic energy over the frames of a run,
// and compares what it saw with the laws: histograms, Kolmogorov distances, moments.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "laws/distributions.h"

namespace gasbox::laws {

// What binning needs of each quantity, in the order of Quantity: where its range starts, fine
// bins per unit, and the last fine bin.
struct FineBinning {
    double lo[QUANTITY_COUNT];
    double scale[QUANTITY_COUNT];
    double last[QUANTITY_COUNT];
};

// Which binning kernel the samplers run: the widest lanes the processor has, unless a test asks
// for narrower ones (Two: what every x86-64 has; One: a disk at a time). False when the
// processor lacks them; the kernel is then unchanged.
enum class BinningLanes { Widest, Two, One };
bool selectBinningLanes(BinningLanes lanes);

struct QuantityStats {
    uint64_t samples = 0;
    double ksMaxwell = 0.0;
    double ksFiniteN = 0.0;  // NaN without a finite-n law
    uint64_t outside = 0;    // samples beyond the range, where the laws count tails apart
};

class DistributionSampler {
  public:
    // bins: the histogram written out. The Kolmogorov distances use finer bins inside those,
    // so that they stay within a few 1e-5 of the distance to the raw samples.
    DistributionSampler(const GasLaws& laws, int bins);

    // One disk in one frame: centre height y and velocity.
    void add(double y, double vx, double vy);
    // n disks at once: the same counts and sums as n calls of add in turn.
    void add(const double* y, const double* vx, const double* vy, int n);

    uint64_t samples() const { return samples_; }
    // kT of the samples: in two dimensions the mean kinetic energy of one disk (of the laws'
    // mass).
    double temperature() const;
    // <e^2> / <e>^2 of one disk's kinetic energy.
    double energyRatio() const;
    // <(v - <v>)^4> / <(v - <v>)^2>^2 - 3 of a velocity component.
    double excessKurtosis(Quantity component) const;

    QuantityStats stats(Quantity q) const;
    // The finite-n law at the fine edges that stats weighs, worked out ahead a few edges at a
    // time (by a thread with time to spare during the run): it depends on the laws alone, and
    // stats takes what is there instead of working it out again. True while edges remain.
    bool prepareSome(int edges);
    // Puts what the byte counters hold into the totals: from then until the next add, the const
    // readers only read, so that several threads may measure the quantities side by side.
    void settle() const { flush(); }

    // Rows quantity,lo,hi,count,density,maxwell,finite_n (the header first); the model columns
    // are the laws' densities averaged over each bin, finite_n empty where there is none.
    // False when a write failed.
    bool writeCsv(std::FILE* out) const;
    // The same of one kind of a mixture: a column `kind` first, the header once for all kinds.
    static bool writeKindCsvHeader(std::FILE* out);
    bool writeKindCsvRows(std::FILE* out, unsigned kind) const;

    int bins() const { return bins_; }
    Range range(Quantity q) const { return ranges_[static_cast<int>(q)]; }
    // Count of bin j (0-based) of quantity q.
    uint64_t count(Quantity q, int j) const;

  private:
    const GasLaws& laws_;
    int bins_;
    int perBin_;  // fine bins in one output bin
    int tails_;   // 1: a fine bin of the values below the range first, one of those above last
    double mass_ = 1.0;  // of the disks sampled (the laws'): the energy is mass * v^2 / 2
    Range ranges_[QUANTITY_COUNT];
    FineBinning binning_;
    // The counts are what the cache holds during a run: a batch of bins is counted one quantity
    // after the other in byte counters (64 KiB a table, the five together within the second
    // level cache), which hand 256 to the totals each time one wraps. Every reader flushes them
    // first.
    mutable std::vector<uint64_t> fine_[QUANTITY_COUNT];
    mutable std::vector<uint8_t> recent_[QUANTITY_COUNT];
    static constexpr int BATCH = 1024;
    mutable uint32_t pendingBins_[QUANTITY_COUNT][BATCH];
    mutable int pending_ = 0;
    mutable bool counted_ = false;  // the byte counters hold counts the totals lack
    // Fine edge e's finite-n law for each quantity, as far as prepared (e = 0 is the range's
    // start).
    std::vector<double> finiteEdges_[QUANTITY_COUNT];
    int preparing_ = 0;  // the quantity being prepared
    uint64_t samples_ = 0;
    // Raw sums for the moments: energy and energy^2; v, v^2, v^3, v^4 of the components vx and
    // vy side by side (two lanes of a vector).
    double sumE_[2] = {};
    double sumV_[4][2] = {};

    bool writeRows(std::FILE* out, const std::string& first) const;
    void drain() const;
    void flush() const;
    double cdf(Quantity q, bool finiteN, double x) const;
    size_t fineCount() const { return fine_[0].size() - 2 * tails_; }
    double fineEdge(int k, size_t e) const;
};

}  // namespace gasbox::laws
