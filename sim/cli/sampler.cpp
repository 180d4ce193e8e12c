#include "sim/cli/sampler.h"

#include <cmath>
#include <limits>

namespace gasbox::cli {

namespace {

constexpr int FINE_BINS = 1 << 16;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

DistributionSampler::DistributionSampler(const GasLaws& laws, int bins)
    : laws_(laws), bins_(bins < 1 ? 1 : bins) {
    perBin_ = (FINE_BINS + bins_ - 1) / bins_;
    const int fine = perBin_ * bins_;
    for (Quantity q : ALL_QUANTITIES) {
        const int k = static_cast<int>(q);
        ranges_[k] = laws_.range(q);
        scale_[k] = fine / (ranges_[k].hi - ranges_[k].lo);
        fine_[k].assign(static_cast<size_t>(fine), 0);
    }
}

void DistributionSampler::bin(int q, double v) {
    // Round-off can carry a value just past its range: it counts in the edge bin.
    const double p = (v - ranges_[q].lo) * scale_[q];
    const size_t last = fine_[q].size() - 1;
    size_t j = 0;
    if (p >= static_cast<double>(last)) {
        j = last;
    } else if (p > 0) {
        j = static_cast<size_t>(p);
    }
    ++fine_[q][j];
}

void DistributionSampler::add(double y, double vx, double vy) {
    const double v2 = vx * vx + vy * vy;
    const double e = v2 / 2;
    bin(static_cast<int>(Quantity::Vx), vx);
    bin(static_cast<int>(Quantity::Vy), vy);
    bin(static_cast<int>(Quantity::Speed), std::sqrt(v2));
    bin(static_cast<int>(Quantity::Height), y);
    bin(static_cast<int>(Quantity::Energy), e);
    ++samples_;
    sumE_ += e;
    sumE2_ += e * e;
    const double comp[2] = {vx, vy};
    for (int c = 0; c < 2; ++c) {
        const double v = comp[c];
        sumV_[c][0] += v;
        sumV_[c][1] += v * v;
        sumV_[c][2] += v * v * v;
        sumV_[c][3] += v * v * v * v;
    }
}

double DistributionSampler::temperature() const {
    return samples_ ? sumE_ / static_cast<double>(samples_) : NaN;
}

double DistributionSampler::energyRatio() const {
    if (!samples_) return NaN;
    const double s = static_cast<double>(samples_);
    const double mean = sumE_ / s;
    return (sumE2_ / s) / (mean * mean);
}

double DistributionSampler::excessKurtosis(Quantity component) const {
    if (!samples_ || (component != Quantity::Vx && component != Quantity::Vy)) return NaN;
    const double* m = sumV_[component == Quantity::Vx ? 0 : 1];
    const double s = static_cast<double>(samples_);
    const double m1 = m[0] / s, m2 = m[1] / s, m3 = m[2] / s, m4 = m[3] / s;
    const double var = m2 - m1 * m1;
    const double c4 = m4 - 4 * m1 * m3 + 6 * m1 * m1 * m2 - 3 * m1 * m1 * m1 * m1;
    return c4 / (var * var) - 3;
}

double DistributionSampler::cdf(Quantity q, bool finiteN, double x) const {
    return finiteN ? laws_.finiteNCdf(q, x) : laws_.maxwellCdf(q, x, temperature());
}

QuantityStats DistributionSampler::stats(Quantity q) const {
    QuantityStats st;
    st.samples = samples_;
    if (!samples_) {
        st.ksMaxwell = st.ksFiniteN = NaN;
        return st;
    }
    const int k = static_cast<int>(q);
    const std::vector<uint64_t>& counts = fine_[k];
    const double lo = ranges_[k].lo, hi = ranges_[k].hi;
    const double total = static_cast<double>(samples_);
    const size_t fine = counts.size();
    // The empirical distribution is known exactly at the fine edges; the largest gap to the law
    // there is the distance, short of at most one fine bin's share.
    for (int law = 0; law < 2; ++law) {
        const bool finiteN = law == 1;
        if (finiteN && !laws_.hasFiniteN()) {
            st.ksFiniteN = NaN;
            continue;
        }
        uint64_t below = 0;
        double worst = std::fabs(cdf(q, finiteN, lo));
        for (size_t j = 0; j < fine; ++j) {
            below += counts[j];
            const double edge = j + 1 == fine ? hi : lo + (hi - lo) * (j + 1.0) / fine;
            const double gap =
                std::fabs(static_cast<double>(below) / total - cdf(q, finiteN, edge));
            if (gap > worst) worst = gap;
        }
        (finiteN ? st.ksFiniteN : st.ksMaxwell) = worst;
    }
    return st;
}

uint64_t DistributionSampler::count(Quantity q, int j) const {
    const std::vector<uint64_t>& counts = fine_[static_cast<int>(q)];
    uint64_t c = 0;
    for (int f = j * perBin_; f < (j + 1) * perBin_; ++f) c += counts[static_cast<size_t>(f)];
    return c;
}

bool DistributionSampler::writeCsv(std::FILE* out) const {
    bool ok = std::fputs("quantity,lo,hi,count,density,maxwell,finite_n\n", out) >= 0;
    const double kT = temperature();
    for (Quantity q : ALL_QUANTITIES) {
        const Range r = range(q);
        for (int j = 0; j < bins_; ++j) {
            const double lo = r.lo + (r.hi - r.lo) * j / bins_;
            const double hi = j + 1 == bins_ ? r.hi : r.lo + (r.hi - r.lo) * (j + 1) / bins_;
            const uint64_t c = count(q, j);
            const double width = hi - lo;
            const double density =
                samples_ ? static_cast<double>(c) / (static_cast<double>(samples_) * width) : NaN;
            const double maxwell =
                binAverage([&](double x) { return laws_.maxwellCdf(q, x, kT); }, lo, hi);
            char finite[40] = "";
            if (laws_.hasFiniteN())
                std::snprintf(finite, sizeof finite, "%.10g",
                              binAverage([&](double x) { return laws_.finiteNCdf(q, x); }, lo, hi));
            ok = std::fprintf(out, "%s,%.10g,%.10g,%llu,%.10g,%.10g,%s\n", quantityName(q), lo, hi,
                              static_cast<unsigned long long>(c), density, maxwell, finite) > 0 &&
                 ok;
        }
    }
    return ok;
}

}  // namespace gasbox::cli
