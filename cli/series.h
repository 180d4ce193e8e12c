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
};

}  // namespace gasbox::cli
