/*
 * Counts samples of velocity, speed, height and energy in fine histograms and keeps running sums
 * of powers, from which it derives temperature, moment ratios, distances to the laws and a CSV
 * table. A count passes through three stages: a batch of bin numbers, 32-bit recent counters and
 * 64-bit totals. Whatever reads the totals must call flush first. The stages change even inside
 * const methods such as stats and count, so calls on one object must not overlap between threads.
 */
#include "sim/cli/sampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gasbox::cli {

namespace {

constexpr int FINE_BINS = 1 << 16;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

DistributionSampler::DistributionSampler(const GasLaws& laws, int bins)
    : laws_(laws), bins_(bins < 1 ? 1 : bins) {
    // Rounded up, so that each output bin is a whole number of fine bins and there are at least
    // FINE_BINS of them: 100 bins give 65635 / 100 = 656 fine bins each, 65600 in all.
    perBin_ = (FINE_BINS + bins_ - 1) / bins_;
    const int fine = perBin_ * bins_;
    for (Quantity q : ALL_QUANTITIES) {
        const int k = static_cast<int>(q);
        ranges_[k] = laws_.range(q);
        // Fine bins per unit of the quantity, so (v - lo) * scale_ runs from 0 at lo to fine at
        // hi. The range must not be empty.
        scale_[k] = fine / (ranges_[k].hi - ranges_[k].lo);
        fine_[k].assign(static_cast<size_t>(fine), 0);
        recent_[k].assign(static_cast<size_t>(fine), 0);
    }
}

namespace {

// The fine bin of a value at p = (v - lo) * scale: round-off can carry a value just past its
// range, and it counts in the edge bin; a NaN counts in the first. The same bin as flooring p,
// without branches, so that a frame's values are binned in one vector loop.
inline uint32_t fineBin(double p, double last) {
    // The argument order matters for a NaN: std::min(p, last) returns its first argument, the NaN,
    // and std::max(0.0, NaN) then returns 0.0. The clamp also keeps the value within what int32_t
    // can hold, as the cast needs.
    return static_cast<uint32_t>(static_cast<int32_t>(std::max(0.0, std::min(p, last))));
}

}  // namespace

void DistributionSampler::drain() const {
    const int pending = pending_;  // a local: the counters could alias the member
    // No counter can exceed the number of samples since the last spill, so bounding that number
    // bounds them all. The test is a subtraction on the limit's side, so that it cannot itself
    // overflow.
    if (recentSamples_ > RECENT_MAX - static_cast<uint32_t>(pending)) spill();
    for (int q = 0; q < QUANTITY_COUNT; ++q) {
        uint32_t* counts = recent_[q].data();
        const uint32_t* bins = pendingBins_[q];
        for (int k = 0; k < pending; ++k) ++counts[bins[k]];
    }
    recentSamples_ += static_cast<uint32_t>(pending);
    pending_ = 0;
}

void DistributionSampler::flush() const {
    // The order matters: drain moves the batch into the recent counters, which spill then adds to
    // the totals. The other way round, the batch would be left in the recent counters.
    if (pending_ > 0) drain();
    if (recentSamples_ > 0) spill();
}

void DistributionSampler::spill() const {
    for (int q = 0; q < QUANTITY_COUNT; ++q) {
        uint64_t* total = fine_[q].data();
        uint32_t* counts = recent_[q].data();
        const size_t size = recent_[q].size();
        for (size_t j = 0; j < size; ++j) total[j] += counts[j];
        std::fill(counts, counts + size, 0u);
    }
    recentSamples_ = 0;
}

void DistributionSampler::add(double y, double vx, double vy) {
    add(&y, &vx, &vy, 1);
}

void DistributionSampler::add(const double* y, const double* vx, const double* vy, int n) {
    constexpr int VX = static_cast<int>(Quantity::Vx), VY = static_cast<int>(Quantity::Vy),
                  SPEED = static_cast<int>(Quantity::Speed),
                  HEIGHT = static_cast<int>(Quantity::Height),
                  ENERGY = static_cast<int>(Quantity::Energy);
    double last[QUANTITY_COUNT], lo[QUANTITY_COUNT];
    for (int q = 0; q < QUANTITY_COUNT; ++q) {
        last[q] = static_cast<double>(fine_[q].size() - 1);
        lo[q] = ranges_[q].lo;
    }
    for (int start = 0; start < n;) {
        // Takes no more than the batch has room for. If BATCH were 256 with 250 pending, 20
        // samples would go in as 6, a drain, and then 14.
        const int count = std::min(n - start, BATCH - pending_);
        const int k0 = pending_;
        int i = 0;
#if defined(__SSE2__)
        // Two disks at a time: the same operations as fineBin, lane by lane.
        const __m128d zero = _mm_setzero_pd(), half = _mm_set1_pd(0.5);
        for (; i + 2 <= count; i += 2) {
            const int k = k0 + i, d = start + i;
            const __m128d x = _mm_loadu_pd(vx + d), z = _mm_loadu_pd(vy + d);
            const __m128d v2 = _mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(z, z));
            // The values stand in the numeric order of the Quantity enumerators, because the index
            // q also picks the range, the scale and the destination row.
            const __m128d values[QUANTITY_COUNT] = {x, z, _mm_sqrt_pd(v2), _mm_loadu_pd(y + d),
                                                    _mm_mul_pd(v2, half)};
            for (int q = 0; q < QUANTITY_COUNT; ++q) {
                const __m128d p =
                    _mm_mul_pd(_mm_sub_pd(values[q], _mm_set1_pd(lo[q])), _mm_set1_pd(scale_[q]));
                // min(last, p) keeps a NaN, max(NaN, 0) is 0: std::max(0.0, std::min(p, last)).
                const __m128d c = _mm_max_pd(_mm_min_pd(_mm_set1_pd(last[q]), p), zero);
                // Truncation equals flooring here because the clamp has made both lanes
                // non-negative. The two integers land in the low lanes; the shuffle below brings
                // the second one to the bottom to be read.
                const __m128i j = _mm_cvttpd_epi32(c);
                pendingBins_[q][k] = static_cast<uint32_t>(_mm_cvtsi128_si32(j));
                pendingBins_[q][k + 1] =
                    static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(j, 1)));
            }
        }
#endif
        // Takes the odd disk left over by the pairs, or the whole stretch when SSE2 is absent.
        for (; i < count; ++i) {
            const double x = vx[start + i], z = vy[start + i];
            const double v2 = x * x + z * z;
            const double e = v2 / 2;
            pendingBins_[VX][k0 + i] = fineBin((x - lo[VX]) * scale_[VX], last[VX]);
            pendingBins_[VY][k0 + i] = fineBin((z - lo[VY]) * scale_[VY], last[VY]);
            pendingBins_[SPEED][k0 + i] =
                fineBin((std::sqrt(v2) - lo[SPEED]) * scale_[SPEED], last[SPEED]);
            pendingBins_[HEIGHT][k0 + i] =
                fineBin((y[start + i] - lo[HEIGHT]) * scale_[HEIGHT], last[HEIGHT]);
            pendingBins_[ENERGY][k0 + i] = fineBin((e - lo[ENERGY]) * scale_[ENERGY], last[ENERGY]);
        }
        // The sums in the order of the samples, as one at a time would make them.
        for (int d = start; d < start + count; ++d) {
            const double x = vx[d], z = vy[d];
            const double e = (x * x + z * z) / 2;
            sumE_ += e;
            sumE2_ += e * e;
            // Row 0 is vx and row 1 is vy; column c holds the sum of the power c + 1, which is how
            // excessKurtosis reads them.
            sumV_[0][0] += x;
            sumV_[0][1] += x * x;
            sumV_[0][2] += x * x * x;
            sumV_[0][3] += x * x * x * x;
            sumV_[1][0] += z;
            sumV_[1][1] += z * z;
            sumV_[1][2] += z * z * z;
            sumV_[1][3] += z * z * z * z;
        }
        pending_ += count;
        samples_ += static_cast<uint64_t>(count);
        start += count;
        // Emptying a full batch at once leaves room for the next turn; with no room, count would
        // be 0 and the loop would not advance.
        if (pending_ == BATCH) drain();
    }
}

double DistributionSampler::temperature() const {
    // With unit mass, each of the two velocity components carries kT / 2 on average, so the mean
    // kinetic energy is kT itself.
    return samples_ ? sumE_ / static_cast<double>(samples_) : NaN;
}

double DistributionSampler::energyRatio() const {
    if (!samples_) return NaN;
    const double s = static_cast<double>(samples_);
    const double mean = sumE_ / s;
    // Energies 1 and 3 have mean 2 and mean square 5, which gives 5 / 4 = 1.25.
    return (sumE2_ / s) / (mean * mean);
}

double DistributionSampler::excessKurtosis(Quantity component) const {
    if (!samples_ || (component != Quantity::Vx && component != Quantity::Vy)) return NaN;
    const double* m = sumV_[component == Quantity::Vx ? 0 : 1];
    const double s = static_cast<double>(samples_);
    const double m1 = m[0] / s, m2 = m[1] / s, m3 = m[2] / s, m4 = m[3] / s;
    const double var = m2 - m1 * m1;
    // The fourth central moment, expanded in raw moments so that one pass over the samples is
    // enough. For the values 0 and 2 the raw moments are 1, 2, 4 and 8, so var = 1, c4 = 8 - 16 +
    // 12 - 3 = 1 and the result is -2.
    const double c4 = m4 - 4 * m1 * m3 + 6 * m1 * m1 * m2 - 3 * m1 * m1 * m1 * m1;
    return c4 / (var * var) - 3;
}

double DistributionSampler::cdf(Quantity q, bool finiteN, double x) const {
    // The Maxwell law is taken at the temperature of the samples themselves, so its distance
    // changes with them; the finite-n law is given no temperature.
    return finiteN ? laws_.finiteNCdf(q, x) : laws_.maxwellCdf(q, x, temperature());
}

QuantityStats DistributionSampler::stats(Quantity q) const {
    QuantityStats st;
    st.samples = samples_;
    if (!samples_) {
        st.ksMaxwell = st.ksFiniteN = NaN;
        return st;
    }
    flush();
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
        // The empirical distribution is 0 at the lower end, so the gap there is the law's own
        // value.
        double worst = std::fabs(cdf(q, finiteN, lo));
        for (size_t j = 0; j < fine; ++j) {
            below += counts[j];
            // The last edge is hi itself, so that round-off cannot shift the end of the range.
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
    flush();
    const std::vector<uint64_t>& counts = fine_[static_cast<int>(q)];
    uint64_t c = 0;
    // With 656 fine bins per output bin, j = 2 adds up fine bins 1312 to 1967. j must lie in 0 to
    // bins_ - 1.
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
            // Divided by the width as well, so that density times width adds up to 1 over the
            // bins: 50 of 1000 samples in a bin of width 0.1 give 0.5.
            const double density =
                samples_ ? static_cast<double>(c) / (static_cast<double>(samples_) * width) : NaN;
            const double maxwell =
                binAverage([&](double x) { return laws_.maxwellCdf(q, x, kT); }, lo, hi);
            // Stays empty when there is no finite-n law, which leaves the last column blank but
            // keeps the number of columns.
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
