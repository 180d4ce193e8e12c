/*
 * Two recorders that read a many-disk gas as it runs. Series prints a CSV table, one row per call,
 * and turns the walls' running impulse totals into pressures by differencing successive rows.
 * KindSpeeds gathers a speed histogram for each kind over many samples, then measures how far it
 * lies from the Maxwell law at the mean temperature. Both size their buffers at construction, so
 * the number of disks and kinds must not change afterwards.
 */
#include "cli/series.h"

#include <cmath>

namespace gasbox::cli {

Series::Series(const many::ManyGas& gas, double hottest)
    : gas_(gas), grid_(laws::seriesGrid(hottest)) {
    // The left half is the one behind the divider, where the box started.
    middle_ = (gas.wallPosition(many::WALL_LEFT) + gas.wallPosition(many::WALL_RIGHT)) / 2;
    // The totals so far become the baseline, so the first row counts only impulse received after
    // construction.
    for (int w = many::WALL_LEFT; w <= many::WALL_TOP; ++w) impulse_[w] = gas.wallImpulse(w);
    const uint32_t n = gas.size();
    x_.resize(n), y_.resize(n), vx_.resize(n), vy_.resize(n);
    for (uint32_t i = 0; i < n; ++i) kind_.push_back(gas.kindOf(i));
    for (uint32_t k = 0; k < gas.kinds(); ++k) mass_.push_back(gas.species(k).mass);
}

// The names must keep the order in which row prints its values; two kinds add kT_0,kT_1 and later
// left_0,left_1.
void Series::header(std::FILE* out) const {
    std::fputs("frame,time,energy,work,heat,width,height,kT", out);
    for (uint32_t k = 0; k < gas_.kinds(); ++k) std::fprintf(out, ",kT_%u", k);
    std::fputs(",p_left,p_right,p_bottom,p_top,H,H_eq", out);
    for (uint32_t k = 0; k < gas_.kinds(); ++k) std::fprintf(out, ",left_%u", k);
    std::fputs("\n", out);
}

void Series::row(std::FILE* out, long frame, double span) {
    const uint32_t n = gas_.size();
    const double kinetic = gas_.kineticEnergy();
    const double w = gas_.width(), h = gas_.height();
    std::fprintf(out, "%ld,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g", frame, gas_.stats().time,
                 kinetic + gas_.potentialEnergy(), gas_.work(), gas_.heat(), w, h, kinetic / n);
    gas_.positions(x_.data(), y_.data());
    gas_.velocities(vx_.data(), vy_.data());
    const laws::KindsFrame kinds = laws::kindsFrame(x_.data(), vx_.data(), vy_.data(), kind_.data(),
                                                    n, mass_.data(), mass_.size(), middle_, grid_);
    for (uint32_t k = 0; k < gas_.kinds(); ++k)
        std::fprintf(out, ",%.17g", gas_.kineticEnergyOfKind(k) / kinds.count[k]);
    // Side walls are pushed along the height, floor and top along the width. The wall numbers must
    // run in the header's order.
    for (int wall = many::WALL_LEFT; wall <= many::WALL_TOP; ++wall) {
        const double impulse = gas_.wallImpulse(wall);
        const double length = wall <= many::WALL_RIGHT ? h : w;
        if (span > 0) {
            std::fprintf(out, ",%.17g", laws::wallPressure(impulse - impulse_[wall], length, span));
        } else {
            // With no time elapsed there is no pressure; the empty field keeps later columns in
            // place.
            std::fputs(",", out);
        }
        // Moved on even when no pressure was printed, so the next row starts from here.
        impulse_[wall] = impulse;
    }
    std::fprintf(out, ",%.17g,%.17g", kinds.h, laws::boltzmannHMaxwell(kinetic / n, grid_));
    for (uint32_t k = 0; k < gas_.kinds(); ++k)
        std::fprintf(out, ",%.17g", static_cast<double>(kinds.left[k]) / kinds.count[k]);
    std::fputs("\n", out);
}

KindSpeeds::KindSpeeds(const many::ManyGas& gas) : gas_(gas) {
    const double kT = gas.kineticEnergy() / gas.size();
    for (uint32_t k = 0; k < gas.kinds(); ++k) {
        // Ten standard deviations of a component at twice the start's temperature.
        top_.push_back(10 * std::sqrt(2 * kT / gas.species(k).mass));
        // The extra last bin collects speeds at or beyond top_.
        count_.emplace_back(BINS + 1, 0);
    }
    vx_.resize(gas.size());
    vy_.resize(gas.size());
}

void KindSpeeds::sample() {
    gas_.velocities(vx_.data(), vy_.data());
    for (uint32_t i = 0; i < gas_.size(); ++i) {
        const uint8_t k = gas_.kindOf(i);
        const double v = std::sqrt(vx_[i] * vx_[i] + vy_[i] * vy_[i]);
        const double b = std::floor(v / top_[k] * BINS);
        // Compared as a double before the cast, so a speed far above the range lands in the last
        // bin instead of overflowing the index.
        ++count_[k][b < BINS ? static_cast<std::size_t>(b) : BINS];
    }
    kTSum_ += gas_.kineticEnergy() / gas_.size();
    ++frames_;
}

// Finds the largest gap between the measured and theoretical cumulative speed distributions. Where
// v * v = 2 kT / m the law gives 1 - 1/e, about 0.632; a measured share of 0.600 there is a gap of
// 0.032. Samples in the extra bin count in the total but are never added to seen, so they show as
// a shortfall at the last edge. A kind without samples returns 0.
double KindSpeeds::distance(uint32_t kind) const {
    const std::vector<uint64_t>& c = count_[kind];
    uint64_t total = 0;
    for (uint64_t x : c) total += x;
    if (total == 0) return 0.0;
    const double m = gas_.species(kind).mass, kT = meanKT();
    double seen = 0, worst = 0;
    for (int b = 0; b < BINS; ++b) {
        // At each bin's upper edge: every sample below it counted.
        seen += static_cast<double>(c[static_cast<std::size_t>(b)]);
        const double v = top_[kind] * (b + 1) / BINS;
        const double law = 1 - std::exp(-m * v * v / (2 * kT));
        worst = std::fmax(worst, std::fabs(seen / static_cast<double>(total) - law));
    }
    return worst;
}

}  // namespace gasbox::cli
