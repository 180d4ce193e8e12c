#include "laws/sampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace gasbox::laws {

namespace {

constexpr int FINE_BINS = 1 << 16;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A number of the CSV; a field left empty where there is none (no samples, no law).
std::string field(double v) {
    if (std::isnan(v)) return "";
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

}  // namespace

DistributionSampler::DistributionSampler(const GasLaws& laws, int bins)
    : laws_(laws), bins_(bins < 1 ? 1 : bins) {
    perBin_ = (FINE_BINS + bins_ - 1) / bins_;
    const int fine = perBin_ * bins_;
    // With tails, a fine bin below the range and one above it take what lies outside.
    tails_ = laws_.countsTails() ? 1 : 0;
    for (Quantity q : ALL_QUANTITIES) {
        const int k = static_cast<int>(q);
        ranges_[k] = laws_.range(q);
        binning_.scale[k] = fine / (ranges_[k].hi - ranges_[k].lo);
        binning_.lo[k] = ranges_[k].lo - tails_ * (ranges_[k].hi - ranges_[k].lo) / fine;
        binning_.last[k] = fine - 1 + 2 * tails_;
        fine_[k].assign(static_cast<size_t>(fine + 2 * tails_), 0);
        recent_[k].assign(static_cast<size_t>(fine + 2 * tails_), 0);
    }
    // Disks of a mass m: the kernels bin v^2 / 2, so the energy m v^2 / 2 lies in the range
    // scaled by 1 / m. Unit masses bin as they always did.
    mass_ = laws_.mass();
    if (mass_ != 1.0) {
        const int e = static_cast<int>(Quantity::Energy);
        binning_.lo[e] /= mass_;
        binning_.scale[e] *= mass_;
    }
}

namespace {

// The fine bin of a value at p = (v - lo) * scale: round-off can carry a value just past its
// range, and it counts in the edge bin; a NaN counts in the first. The same bin as flooring p,
// without branches, so that a frame's values are binned in one vector loop.
inline uint32_t fineBin(double p, double last) {
    return static_cast<uint32_t>(static_cast<int32_t>(std::max(0.0, std::min(p, last))));
}

}  // namespace

void DistributionSampler::drain() const {
    const int pending = pending_;  // a local: the counters could alias the member
    for (int q = 0; q < QUANTITY_COUNT; ++q) {
        uint8_t* counts = recent_[q].data();
        uint64_t* total = fine_[q].data();
        const uint32_t* bins = pendingBins_[q];
        // A counter that wraps has seen 256 more: the total takes them then, rarely. Unrolled,
        // so that more counters are on their way from the cache at a time.
#pragma GCC unroll 4
        for (int k = 0; k < pending; ++k) {
            const uint32_t j = bins[k];
            if (++counts[j] == 0) total[j] += 256;
        }
    }
    pending_ = 0;
    counted_ = true;
}

void DistributionSampler::flush() const {
    if (pending_ > 0) drain();
    if (!counted_) return;
    counted_ = false;
    for (int q = 0; q < QUANTITY_COUNT; ++q) {
        uint64_t* total = fine_[q].data();
        uint8_t* counts = recent_[q].data();
        const size_t size = recent_[q].size();
        for (size_t j = 0; j < size; ++j) total[j] += counts[j];
        std::fill(counts, counts + size, uint8_t{0});
    }
}

void DistributionSampler::add(double y, double vx, double vy) {
    add(&y, &vx, &vy, 1);
}

namespace {

using Binning = FineBinning;

// The moments' sums, added to disk by disk in the order of the samples: the two components
// side by side in the lanes of a pair, and energy beside energy^2, lane by lane the same
// operations as one sum at a time. A local during a frame, so that they stay in registers.
typedef double Pair __attribute__((vector_size(16)));
struct Sums {
    Pair e, v1, v2, v3, v4;
    Sums(const double* sumE, const double (*sumV)[2])
        : e{sumE[0], sumE[1]},
          v1{sumV[0][0], sumV[0][1]},
          v2{sumV[1][0], sumV[1][1]},
          v3{sumV[2][0], sumV[2][1]},
          v4{sumV[3][0], sumV[3][1]} {}
    // Disks [0, count) in turn. Built with the vector kernels, so that it takes their encoding.
    [[gnu::always_inline]] void add(const double* vx, const double* vy, int count) {
        // In registers for the loop: kept in the members, every sum would be stored each time.
        Pair se = e, s1 = v1, s2 = v2, s3 = v3, s4 = v4;
        for (int d = 0; d < count; ++d) {
            const Pair xz = {vx[d], vy[d]};
            const Pair x2 = xz * xz;
            const Pair x3 = x2 * xz;
            const Pair x4 = x3 * xz;
            // (x * x + z * z) / 2 of the lanes of x2
            const double energy = (x2[0] + x2[1]) / 2;
            se += Pair{energy, energy * energy};
            s1 += xz;
            s2 += x2;
            s3 += x3;
            s4 += x4;
        }
        e = se, v1 = s1, v2 = s2, v3 = s3, v4 = s4;
    }
    void store(double* sumE, double (*sumV)[2]) const {
        const Pair* from[5] = {&e, &v1, &v2, &v3, &v4};
        double* to[5] = {sumE, sumV[0], sumV[1], sumV[2], sumV[3]};
        for (int k = 0; k < 5; ++k) to[k][0] = (*from[k])[0], to[k][1] = (*from[k])[1];
    }
};

// Disks [from, count) one at a time; bins[q] is the quantity's first slot of disk 0.
[[gnu::always_inline]] inline void binScalar(const Binning& b, const double* y, const double* vx,
                                             const double* vy, int from, int count,
                                             uint32_t* const* bins) {
    for (int i = from; i < count; ++i) {
        const double x = vx[i], z = vy[i];
        const double v2 = x * x + z * z;
        const double values[QUANTITY_COUNT] = {x, z, std::sqrt(v2), y[i], v2 / 2};
        for (int q = 0; q < QUANTITY_COUNT; ++q)
            bins[q][i] = fineBin((values[q] - b.lo[q]) * b.scale[q], b.last[q]);
    }
}

#if defined(__SSE2__)
// LANES disks at a time in vectors of the compiler's: the same operations as fineBin and
// binScalar, lane by lane (IEEE arithmetic and square root give the same bits in every lane).
// min(last, p) keeps a NaN, max(NaN, 0) is 0, as std::max(0.0, std::min(p, last)). Disks
// from 0 on in whole rows short of `count`; returns the first disk left. Inlined only into
// code built for a processor with vectors that wide.
template <int LANES>
struct LaneTypes {
    typedef double Real __attribute__((vector_size(8 * LANES)));
    typedef int32_t Bins __attribute__((vector_size(4 * LANES)));
};
template <int LANES>
[[gnu::always_inline]] inline int binLanes(const Binning& b, const double* y, const double* vx,
                                           const double* vy, int count, uint32_t* const* bins) {
    using Real = typename LaneTypes<LANES>::Real;
    using Bins = typename LaneTypes<LANES>::Bins;
    Real zero, half, lo[QUANTITY_COUNT], scale[QUANTITY_COUNT], last[QUANTITY_COUNT];
    for (int l = 0; l < LANES; ++l) {
        zero[l] = 0.0;
        half[l] = 0.5;
        for (int q = 0; q < QUANTITY_COUNT; ++q) {
            lo[q][l] = b.lo[q];
            scale[q][l] = b.scale[q];
            last[q][l] = b.last[q];
        }
    }
    int i = 0;
    for (; i + LANES <= count; i += LANES) {
        Real x, z, h;
        std::memcpy(&x, vx + i, sizeof x);
        std::memcpy(&z, vy + i, sizeof z);
        std::memcpy(&h, y + i, sizeof h);
        const Real v2 = x * x + z * z;
        Real speed;
        for (int l = 0; l < LANES; ++l) speed[l] = std::sqrt(v2[l]);
        // v2 / 2 as v2 * 0.5: halving is exact either way.
        const Real values[QUANTITY_COUNT] = {x, z, speed, h, v2 * half};
        for (int q = 0; q < QUANTITY_COUNT; ++q) {
            const Real p = (values[q] - lo[q]) * scale[q];
            const Real below = last[q] < p ? last[q] : p;
            const Bins k = __builtin_convertvector(below > zero ? below : zero, Bins);
            std::memcpy(bins[q] + i, &k, sizeof k);
        }
    }
    return i;
}
#endif

// The bins and the sums of disks [0, count): whole rows of lanes, then the rest one by one.
using BinKernel = void (*)(const Binning&, const double*, const double*, const double*, int,
                           uint32_t* const*, Sums&);

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void binAvx2(const Binning& b, const double* y, const double* vx,
                                             const double* vy, int count, uint32_t* const* bins,
                                             Sums& sums) {
    sums.add(vx, vy, count);
    binScalar(b, y, vx, vy, binLanes<4>(b, y, vx, vy, count, bins), count, bins);
}
#endif
// Two lanes: what every x86-64 has (one disk at a time elsewhere).
void binTwo(const Binning& b, const double* y, const double* vx, const double* vy, int count,
            uint32_t* const* bins, Sums& sums) {
#if defined(__SSE2__)
    sums.add(vx, vy, count);
    binScalar(b, y, vx, vy, binLanes<2>(b, y, vx, vy, count, bins), count, bins);
#else
    sums.add(vx, vy, count);
    binScalar(b, y, vx, vy, 0, count, bins);
#endif
}

void binOne(const Binning& b, const double* y, const double* vx, const double* vy, int count,
            uint32_t* const* bins, Sums& sums) {
    sums.add(vx, vy, count);
    binScalar(b, y, vx, vy, 0, count, bins);
}

// The widest lanes the processor has.
BinKernel widestBinning() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return binAvx2;
#endif
    return binTwo;
}

// Chosen once when the program loads; the same for every run.
BinKernel activeBinning = widestBinning();

}  // namespace

bool selectBinningLanes(BinningLanes lanes) {
    switch (lanes) {
        case BinningLanes::Widest:
            activeBinning = widestBinning();
            return true;
        case BinningLanes::Two:
            activeBinning = binTwo;
            return true;
        case BinningLanes::One:
            activeBinning = binOne;
            return true;
    }
    return false;
}

void DistributionSampler::add(const double* y, const double* vx, const double* vy, int n) {
    const BinKernel bin = activeBinning;
    // The sums in locals (the members could alias the samples), in the order of the samples as
    // one at a time would make them.
    Sums sums(sumE_, sumV_);
    for (int start = 0; start < n;) {
        const int count = std::min(n - start, BATCH - pending_);
        uint32_t* bins[QUANTITY_COUNT];
        for (int q = 0; q < QUANTITY_COUNT; ++q) bins[q] = pendingBins_[q] + pending_;
        const double *ys = y + start, *xs = vx + start, *zs = vy + start;
        bin(binning_, ys, xs, zs, count, bins, sums);
        pending_ += count;
        samples_ += static_cast<uint64_t>(count);
        start += count;
        if (pending_ == BATCH) drain();
    }
    sums.store(sumE_, sumV_);
}

double DistributionSampler::temperature() const {
    if (mass_ != 1.0) return samples_ ? mass_ * sumE_[0] / static_cast<double>(samples_) : NaN;
    return samples_ ? sumE_[0] / static_cast<double>(samples_) : NaN;
}

double DistributionSampler::energyRatio() const {
    if (!samples_) return NaN;
    const double s = static_cast<double>(samples_);
    const double mean = sumE_[0] / s;
    return (sumE_[1] / s) / (mean * mean);
}

double DistributionSampler::excessKurtosis(Quantity component) const {
    if (!samples_ || (component != Quantity::Vx && component != Quantity::Vy)) return NaN;
    const int c = component == Quantity::Vx ? 0 : 1;
    const double s = static_cast<double>(samples_);
    const double m1 = sumV_[0][c] / s, m2 = sumV_[1][c] / s, m3 = sumV_[2][c] / s,
                 m4 = sumV_[3][c] / s;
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
    flush();
    const int k = static_cast<int>(q);
    const std::vector<uint64_t>& all = fine_[k];
    const uint64_t* counts = all.data() + tails_;
    const double total = static_cast<double>(samples_);
    const size_t fine = all.size() - 2 * tails_;
    const uint64_t tailBelow = tails_ ? all.front() : 0;
    st.outside = tails_ ? tailBelow + all.back() : 0;
    // The empirical distribution is known exactly at the fine edges; the largest gap to the law
    // there is the distance, short of at most one fine bin's share.
    for (int law = 0; law < 2; ++law) {
        const bool finiteN = law == 1;
        if (finiteN && !laws_.hasFiniteN()) {
            st.ksFiniteN = NaN;
            continue;
        }
        const std::vector<double>& ahead = finiteEdges_[k];
        const size_t known = finiteN ? ahead.size() : 0;
        const auto lawAt = [&](size_t e) {
            return e < known ? ahead[e] : cdf(q, finiteN, fineEdge(k, e));
        };
        uint64_t below = tailBelow;
        double worst = std::fabs(static_cast<double>(below) / total - lawAt(0));
        for (size_t j = 0; j < fine; ++j) {
            below += counts[j];
            const double gap = std::fabs(static_cast<double>(below) / total - lawAt(j + 1));
            if (gap > worst) worst = gap;
        }
        (finiteN ? st.ksFiniteN : st.ksMaxwell) = worst;
    }
    return st;
}

double DistributionSampler::fineEdge(int k, size_t e) const {
    const double lo = ranges_[k].lo, hi = ranges_[k].hi;
    const size_t fine = fineCount();
    if (e == 0) return lo;
    return e == fine ? hi : lo + (hi - lo) * static_cast<double>(e) / static_cast<double>(fine);
}

bool DistributionSampler::prepareSome(int edges) {
    if (!laws_.hasFiniteN()) return false;
    const size_t all = fineCount() + 1;
    for (; preparing_ < QUANTITY_COUNT; ++preparing_) {
        std::vector<double>& ahead = finiteEdges_[preparing_];
        if (ahead.size() == all) continue;
        if (ahead.empty()) ahead.reserve(all);
        const Quantity q = static_cast<Quantity>(preparing_);
        for (int done = 0; done < edges && ahead.size() < all; ++done)
            ahead.push_back(cdf(q, true, fineEdge(preparing_, ahead.size())));
        return true;
    }
    return false;
}

uint64_t DistributionSampler::count(Quantity q, int j) const {
    flush();
    const std::vector<uint64_t>& counts = fine_[static_cast<int>(q)];
    uint64_t c = 0;
    for (int f = j * perBin_; f < (j + 1) * perBin_; ++f)
        c += counts[static_cast<size_t>(f + tails_)];
    return c;
}

bool DistributionSampler::writeCsv(std::FILE* out) const {
    const bool ok = std::fputs("quantity,lo,hi,count,density,maxwell,finite_n\n", out) >= 0;
    return writeRows(out, "") && ok;
}

bool DistributionSampler::writeKindCsvHeader(std::FILE* out) {
    return std::fputs("kind,quantity,lo,hi,count,density,maxwell,finite_n\n", out) >= 0;
}

bool DistributionSampler::writeKindCsvRows(std::FILE* out, unsigned kind) const {
    return writeRows(out, std::to_string(kind) + ",");
}

bool DistributionSampler::writeRows(std::FILE* out, const std::string& first) const {
    bool ok = true;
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
            const double finite =
                laws_.hasFiniteN()
                    ? binAverage([&](double x) { return laws_.finiteNCdf(q, x); }, lo, hi)
                    : NaN;
            ok = std::fprintf(out, "%s%s,%.10g,%.10g,%llu,%s,%s,%s\n", first.c_str(),
                              quantityName(q), lo, hi, static_cast<unsigned long long>(c),
                              field(density).c_str(), field(maxwell).c_str(),
                              field(finite).c_str()) > 0 &&
                 ok;
        }
    }
    return ok;
}

}  // namespace gasbox::laws
