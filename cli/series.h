#pragma once
// --series: one CSV row per frame of a many-disk run, what the experiments are read from.

#include <cstdio>
#include <vector>

#include "laws/entropy.h"
#include "sim/many/many_gas.h"

namespace gasbox::cli {

class Series {
  public:
    // The velocity grid of H is fixed for the run: it reaches 6 standard deviations at the
    // hottest temperature the run is given (`hottest`).
    Series(const many::ManyGas& gas, double hottest);
    void header(std::FILE* out) const;
    // The row of `frame`, `span` the time that frame took (0 for the start: no pressures).
    void row(std::FILE* out, long frame, double span);

  private:
    const many::ManyGas& gas_;
    laws::VelocityGrid grid_;
    double middle_;
    double impulse_[5] = {};
    std::vector<double> x_, y_, vx_, vy_;
    std::vector<uint8_t> kind_;  // each disk's
    std::vector<double> mass_;   // each kind's
};

// Each kind's speeds over the sampled frames, binned finely: their Kolmogorov distance to the
// two-dimensional Maxwell law of the kind's own mass at the gas's mean temperature.
class KindSpeeds {
  public:
    explicit KindSpeeds(const many::ManyGas& gas);
    void sample();
    // The distance for `kind` (the bins' edges bound it to 1 / BINS of the law's range).
    double distance(uint32_t kind) const;
    double meanKT() const { return frames_ > 0 ? kTSum_ / frames_ : 0.0; }

  private:
    static constexpr int BINS = 4000;
    const many::ManyGas& gas_;
    std::vector<double> top_;                   // each kind's highest binned speed
    std::vector<std::vector<uint64_t>> count_;  // per kind, BINS bins and one beyond
    std::vector<double> vx_, vy_;
    double kTSum_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace gasbox::cli
