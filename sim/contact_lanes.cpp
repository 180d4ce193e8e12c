#include "sim/contact_lanes.h"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#define GASBOX_X86_LANES 1
#include <immintrin.h>
#endif

#include "sim/dynamics_limits.h"
#include "sim/gas.h"

namespace gasbox {

namespace {

// The terms of a pair, written once so that every kernel does them in the same order: the
// difference of positions and of velocities, b = d.dv and a = |dv|^2.
struct PairTerms {
    double dx, dy, b, a;
};
[[gnu::always_inline]] inline PairTerms pairTerms(double xi, double yi, double vxi, double vyi,
                                                  double x, double y, double vx, double vy) {
    const double dx = xi - x;
    const double dy = yi - y;
    const double dvx = vxi - vx;
    const double dvy = vyi - vy;
    return {dx, dy, dx * dvx + dy * dvy, dvx * dvx + dvy * dvy};
}

// One partner at a time: the terms of every partner first, without branches, then the roots
// only for the few pairs that approach and meet. A disk never meets itself: its b is 0.
void contactScalar(const ContactQuery& q, double& best, int16_t& partner) {
    const double contact = q.contactDistSq;
    // Slots in the arrays: disk number less one.
    const int self = q.self - 1, first = q.first - 1, last = q.last - 1;
    const double xi = q.x[self], yi = q.y[self], vxi = q.vx[self], vyi = q.vy[self];
    double bs[MAX_PARTICLES], as[MAX_PARTICLES], ds[MAX_PARTICLES], rests[MAX_PARTICLES];
    for (int j = first; j <= last; ++j) {
        const auto [dx, dy, b, a] = pairTerms(xi, yi, vxi, vyi, q.x[j], q.y[j], q.vx[j], q.vy[j]);
        const double rest = contact - dx * dx - dy * dy;
        bs[j] = b;
        as[j] = a;
        rests[j] = rest;
        ds[j] = b * b + a * rest;
    }
    // Approaching, moving relative to each other, and paths that meet (a miss, a graze and a
    // NaN fail all); the list keeps the order of the partners, so that equal times still go
    // to the lowest.
    int meet[MAX_PARTICLES];
    int count = 0;
    for (int j = first; j <= last; ++j) {
        meet[count] = j;
        count += (bs[j] < 0) & (as[j] > EPS) & (ds[j] > 0);
    }
    for (int m = 0; m < count; ++m) {
        const int j = meet[m];
        const double tau = -(bs[j] + std::sqrt(ds[j])) / as[j];
        if (tau < 0 && q.passThrough && rests[j] > GUARD_DEEP_OVERLAP * contact) continue;
        if (best > tau) {
            best = tau;
            partner = static_cast<int16_t>(j + 1);
        }
    }
}

// One bit per partner slot, read from a table so that the lanes can pick them up.
constexpr auto SLOT_BITS = [] {
    struct Bits {
        uint64_t bit[MAX_PARTICLES];
    } b{};
    for (int m = 0; m < MAX_PARTICLES; ++m) b.bit[m] = uint64_t{1} << m;
    return b;
}();

// The roots, square root and division (the slow operations), for the candidate partners only
// (bit m for the partner in slot first + m), in the order of the partners, as one pair at a
// time takes them; `ds` holds their discriminants. Whether a pair approaches and meets is
// tested here exactly, so the lanes may hand over a few candidates more. b and a, needed only
// beside the root, are computed again, to the same bits, rather than stored.
[[gnu::always_inline]] inline void earliestOfCandidates(const ContactQuery& q, uint64_t candidates,
                                                        const double* ds, double& best,
                                                        int16_t& partner) {
    const double contact = q.contactDistSq;
    const double deep = GUARD_DEEP_OVERLAP * contact;
    const int self = q.self - 1, first = q.first - 1;
    const double xi = q.x[self], yi = q.y[self], vxi = q.vx[self], vyi = q.vy[self];
    while (candidates != 0) {
        const int m = __builtin_ctzll(candidates);
        candidates &= candidates - 1;
        const int j = first + m;
        const auto [dx, dy, b, a] = pairTerms(xi, yi, vxi, vyi, q.x[j], q.y[j], q.vx[j], q.vy[j]);
        const double d = ds[m];
        if (!((b < 0) & (a > EPS) & (d > 0))) continue;
        const double tau = -(b + std::sqrt(d)) / a;
        if (tau < 0 && q.passThrough && contact - dx * dx - dy * dy > deep) continue;
        if (best > tau) {
            best = tau;
            partner = static_cast<int16_t>(q.first + m);
        }
    }
}

// The lanes: which partners approach and meet, every partner without a branch, in a loop the
// compiler spreads over as many lanes as the processor target allows; then the roots of those.
// The operations of each pair are those of contactScalar, in the same order.
[[gnu::always_inline]] inline void contactLanes(const ContactQuery& q, double& best,
                                                int16_t& partner) {
    const double contact = q.contactDistSq;
    // Slots in the arrays: disk number less one.
    const int self = q.self - 1, first = q.first - 1;
    const double xi = q.x[self], yi = q.y[self], vxi = q.vx[self], vyi = q.vy[self];
    const double* const px = q.x + first;
    const double* const py = q.y + first;
    const double* const pvx = q.vx + first;
    const double* const pvy = q.vy + first;
    const int count = q.last - q.first + 1;
    if (count < 1) return;
    GASBOX_EXPECT(count <= MAX_PARTICLES);
    uint64_t meets = 0;
    alignas(64) double ds[MAX_PARTICLES];
    for (int m = 0; m < count; ++m) {
        const auto [dx, dy, b, a] = pairTerms(xi, yi, vxi, vyi, px[m], py[m], pvx[m], pvy[m]);
        const double rest = contact - dx * dx - dy * dy;
        const double d = b * b + a * rest;
        ds[m] = d;
        const bool meet = (b < 0) & (a > EPS) & (d > 0);
        meets |= SLOT_BITS.bit[m] & (uint64_t{0} - meet);
    }
    earliestOfCandidates(q, meets, ds, best, partner);
}

#ifdef GASBOX_X86_LANES
__attribute__((target("avx512f,prefer-vector-width=512"))) void contactAvx512(const ContactQuery& q,
                                                                              double& best,
                                                                              int16_t& partner) {
    contactLanes(q, best, partner);
}

// A disk's position and velocity, in four lanes: one disk broadcast, or a row of partners.
struct Lanes4 {
    __m256d x, y, vx, vy;
};
[[gnu::always_inline, gnu::target("avx2")]] inline Lanes4 broadcastDisk(const ContactQuery& q,
                                                                        int disk) {
    const int slot = disk - 1;
    return {_mm256_set1_pd(q.x[slot]), _mm256_set1_pd(q.y[slot]), _mm256_set1_pd(q.vx[slot]),
            _mm256_set1_pd(q.vy[slot])};
}
// The partners' arrays from partner `first` on, and a row of four of them from `at`.
struct PartnerArrays {
    const double *x, *y, *vx, *vy;
};
inline PartnerArrays partnerArrays(const ContactQuery& q) {
    const int first = q.first - 1;
    return {q.x + first, q.y + first, q.vx + first, q.vy + first};
}
[[gnu::always_inline, gnu::target("avx2")]] inline Lanes4 partnerRow(const PartnerArrays& p,
                                                                     int at) {
    return {_mm256_loadu_pd(p.x + at), _mm256_loadu_pd(p.y + at), _mm256_loadu_pd(p.vx + at),
            _mm256_loadu_pd(p.vy + at)};
}
// The terms of disk i against a row of partners, in contactScalar's order: the discriminants
// stored at ds, the candidates returned one bit per lane.
[[gnu::always_inline, gnu::target("avx2")]] inline uint64_t rowCandidates(const Lanes4& i,
                                                                          const Lanes4& p,
                                                                          __m256d contact,
                                                                          double* ds) {
    const __m256d dx = _mm256_sub_pd(i.x, p.x);
    const __m256d dy = _mm256_sub_pd(i.y, p.y);
    const __m256d dvx = _mm256_sub_pd(i.vx, p.vx);
    const __m256d dvy = _mm256_sub_pd(i.vy, p.vy);
    const __m256d b = _mm256_add_pd(_mm256_mul_pd(dx, dvx), _mm256_mul_pd(dy, dvy));
    const __m256d a = _mm256_add_pd(_mm256_mul_pd(dvx, dvx), _mm256_mul_pd(dvy, dvy));
    const __m256d rest =
        _mm256_sub_pd(_mm256_sub_pd(contact, _mm256_mul_pd(dx, dx)), _mm256_mul_pd(dy, dy));
    const __m256d d = _mm256_add_pd(_mm256_mul_pd(b, b), _mm256_mul_pd(a, rest));
    _mm256_storeu_pd(ds, d);
    return static_cast<uint64_t>(_mm256_movemask_pd(_mm256_andnot_pd(d, b)));
}
// The first slot of each row: whole rows, then the last four partners.
[[gnu::always_inline]] inline int rowStart(int m, int count) {
    return m + 4 <= count ? m : count - 4;
}

// Four lanes written out: the candidates are the lanes where b has its sign bit set and d has
// not, two instructions for the three comparisons and a mask (a NaN or a zero that slips
// through is turned away with the exact test). The last partial row is the last four partners,
// some of them a second time, to the same bits.
__attribute__((target("avx2"))) void contactAvx2(const ContactQuery& q, double& best,
                                                 int16_t& partner) {
    const int count = q.last - q.first + 1;
    if (count < 4) return contactLanes(q, best, partner);
    GASBOX_EXPECT(count <= MAX_PARTICLES);
    const Lanes4 disk = broadcastDisk(q, q.self);
    const PartnerArrays partners = partnerArrays(q);
    const __m256d contact = _mm256_set1_pd(q.contactDistSq);
    alignas(32) double ds[MAX_PARTICLES];
    uint64_t candidates = 0;
    for (int m = 0; m < count; m += 4) {
        const int at = rowStart(m, count);
        candidates |= rowCandidates(disk, partnerRow(partners, at), contact, ds + at) << at;
    }
    earliestOfCandidates(q, candidates, ds, best, partner);
}

// Two disks against the same partners: each row of partners read once, the terms of both.
__attribute__((target("avx2"))) void contactAvx2OfTwo(const ContactQuery& q, int other,
                                                      double& best, int16_t& partner,
                                                      double& otherBest, int16_t& otherPartner) {
    ContactQuery qOther = q;
    qOther.self = other;
    const int count = q.last - q.first + 1;
    if (count < 4) {
        contactLanes(q, best, partner);
        return contactLanes(qOther, otherBest, otherPartner);
    }
    GASBOX_EXPECT(count <= MAX_PARTICLES);
    const Lanes4 disk = broadcastDisk(q, q.self), otherDisk = broadcastDisk(q, other);
    const PartnerArrays partners = partnerArrays(q);
    const __m256d contact = _mm256_set1_pd(q.contactDistSq);
    alignas(32) double ds[MAX_PARTICLES], dsOther[MAX_PARTICLES];
    uint64_t candidates = 0, otherCandidates = 0;
    for (int m = 0; m < count; m += 4) {
        const int at = rowStart(m, count);
        const Lanes4 row = partnerRow(partners, at);
        candidates |= rowCandidates(disk, row, contact, ds + at) << at;
        otherCandidates |= rowCandidates(otherDisk, row, contact, dsOther + at) << at;
    }
    earliestOfCandidates(q, candidates, ds, best, partner);
    earliestOfCandidates(qOther, otherCandidates, dsOther, otherBest, otherPartner);
}
#endif
// Two lanes: what every x86-64 has (and the same body without lanes elsewhere).
void contactSse2(const ContactQuery& q, double& best, int16_t& partner) {
    contactLanes(q, best, partner);
}

// The widest lanes the processor has. Without lanes (WebAssembly) one pair at a time.
ContactKernel widestKernel() {
#ifdef GASBOX_X86_LANES
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return ContactKernel::Avx512;
    if (__builtin_cpu_supports("avx2")) return ContactKernel::Avx2;
    return ContactKernel::Sse2;
#else
    return ContactKernel::Scalar;
#endif
}

bool available(ContactKernel k) {
    const ContactKernel widest = widestKernel();
    switch (k) {
        case ContactKernel::Scalar:
            return true;
        case ContactKernel::Sse2:
            return widest != ContactKernel::Scalar;
        case ContactKernel::Avx2:
            return widest == ContactKernel::Avx2 || widest == ContactKernel::Avx512;
        case ContactKernel::Avx512:
            return widest == ContactKernel::Avx512;
    }
    return false;
}

// Chosen once when the program loads; the same for every run.
ContactKernel activeKernel = widestKernel();

}  // namespace

ContactKernel activeContactKernel() {
    return activeKernel;
}

bool selectContactKernel(ContactKernel k) {
    if (!available(k)) return false;
    activeKernel = k;
    return true;
}

void earliestContactLanesOfTwo(const ContactQuery& q, int other, double& best, int16_t& partner,
                               double& otherBest, int16_t& otherPartner) {
    if (q.last < q.first) return;
#ifdef GASBOX_X86_LANES
    if (activeKernel == ContactKernel::Avx2)
        return contactAvx2OfTwo(q, other, best, partner, otherBest, otherPartner);
#endif
    ContactQuery qOther = q;
    qOther.self = other;
    earliestContactLanes(q, best, partner);
    earliestContactLanes(qOther, otherBest, otherPartner);
}

void earliestContactLanes(const ContactQuery& q, double& best, int16_t& partner) {
    if (q.last < q.first) return;
    switch (activeKernel) {
#ifdef GASBOX_X86_LANES
        case ContactKernel::Avx512:
            return contactAvx512(q, best, partner);
        case ContactKernel::Avx2:
            return contactAvx2(q, best, partner);
#endif
        case ContactKernel::Sse2:
            return contactSse2(q, best, partner);
        default:
            return contactScalar(q, best, partner);
    }
}

}  // namespace gasbox
