#pragma once
// The body of the pair-contact kernels, written once over a lane type and compiled once for
// each instruction set: one pair at a time and SSE2's two lanes in contact_lanes.cpp, four lanes
// in contact_lanes_avx2.cpp, eight in contact_lanes_avx512.cpp, each file with its set's flags
// (sim/CMakeLists.txt). Only those files include this header.
//
// Everything here has internal linkage, so that no function compiled for a wider set can stand
// in at link time for the same function of another file; for the same reason the kernels hand
// back a disk number, not a Partner, whose inline functions every file shares, and use builtins
// rather than library templates.

#include <cmath>
#include <cstdint>

#include "sim/contact_lanes.h"
#include "sim/dynamics_limits.h"

#if defined(__SSE2__) || defined(__AVX2__) || defined(__AVX512F__)
#include <immintrin.h>
#endif

namespace gasbox {

namespace contact_kernels {

// A disk's earliest contact: its time and the partner's disk number, 0 for none.
struct Found {
    double time;
    int partner;
};
struct FoundOfTwo {
    Found self, other;
};

// The kernels: the earliest contact of q.self (partner 0 and an infinite time for none), and of
// q.self and `other` in one pass over the partners. The partners are 1 to MAX_PARTICLES of them.
// The bound of contact_lanes.h is applied by the caller: the first of the earliest times wins
// either way, and the bound takes no register while the lanes run.
Found scalar(const ContactQuery& q);
FoundOfTwo scalarOfTwo(const ContactQuery& q, int other);
#ifdef GASBOX_WIDE_CONTACT_KERNELS
Found sse2(const ContactQuery& q);
FoundOfTwo sse2OfTwo(const ContactQuery& q, int other);
Found avx2(const ContactQuery& q);
FoundOfTwo avx2OfTwo(const ContactQuery& q, int other);
Found avx512(const ContactQuery& q);
FoundOfTwo avx512OfTwo(const ContactQuery& q, int other);
#endif

}  // namespace contact_kernels

namespace {

// The lane types: `width` doubles, each lane doing the same IEEE operation. signOfBNotD(b, d)
// has one bit per lane (lane m at bit m) whose b has its sign bit set and whose d has not.
// Fewer partners than lanes go to the Narrower type.

// One lane: one pair at a time.
struct Lanes1 {
    static constexpr int width = 1;
    double v;
    [[gnu::always_inline]] static Lanes1 splat(double s) { return {s}; }
    [[gnu::always_inline]] static Lanes1 load(const double* p) { return {*p}; }
    [[gnu::always_inline]] void store(double* p) const { *p = v; }
    [[gnu::always_inline]] friend Lanes1 operator+(Lanes1 a, Lanes1 b) { return {a.v + b.v}; }
    [[gnu::always_inline]] friend Lanes1 operator-(Lanes1 a, Lanes1 b) { return {a.v - b.v}; }
    [[gnu::always_inline]] friend Lanes1 operator*(Lanes1 a, Lanes1 b) { return {a.v * b.v}; }
    [[gnu::always_inline]] friend uint64_t signOfBNotD(Lanes1 b, Lanes1 d) {
        return (__builtin_bit_cast(uint64_t, b.v) & ~__builtin_bit_cast(uint64_t, d.v)) >> 63;
    }
};

#ifdef __SSE2__
struct Lanes2 {
    static constexpr int width = 2;
    using Narrower = Lanes1;
    __m128d v;
    [[gnu::always_inline]] static Lanes2 splat(double s) { return {_mm_set1_pd(s)}; }
    [[gnu::always_inline]] static Lanes2 load(const double* p) { return {_mm_loadu_pd(p)}; }
    [[gnu::always_inline]] void store(double* p) const { _mm_storeu_pd(p, v); }
    [[gnu::always_inline]] friend Lanes2 operator+(Lanes2 a, Lanes2 b) {
        return {_mm_add_pd(a.v, b.v)};
    }
    [[gnu::always_inline]] friend Lanes2 operator-(Lanes2 a, Lanes2 b) {
        return {_mm_sub_pd(a.v, b.v)};
    }
    [[gnu::always_inline]] friend Lanes2 operator*(Lanes2 a, Lanes2 b) {
        return {_mm_mul_pd(a.v, b.v)};
    }
    [[gnu::always_inline]] friend uint64_t signOfBNotD(Lanes2 b, Lanes2 d) {
        return static_cast<uint64_t>(_mm_movemask_pd(_mm_andnot_pd(d.v, b.v)));
    }
};
#endif

#ifdef __AVX2__
struct Lanes4 {
    static constexpr int width = 4;
    using Narrower = Lanes2;
    __m256d v;
    [[gnu::always_inline]] static Lanes4 splat(double s) { return {_mm256_set1_pd(s)}; }
    [[gnu::always_inline]] static Lanes4 load(const double* p) { return {_mm256_loadu_pd(p)}; }
    [[gnu::always_inline]] void store(double* p) const { _mm256_storeu_pd(p, v); }
    [[gnu::always_inline]] friend Lanes4 operator+(Lanes4 a, Lanes4 b) {
        return {_mm256_add_pd(a.v, b.v)};
    }
    [[gnu::always_inline]] friend Lanes4 operator-(Lanes4 a, Lanes4 b) {
        return {_mm256_sub_pd(a.v, b.v)};
    }
    [[gnu::always_inline]] friend Lanes4 operator*(Lanes4 a, Lanes4 b) {
        return {_mm256_mul_pd(a.v, b.v)};
    }
    [[gnu::always_inline]] friend uint64_t signOfBNotD(Lanes4 b, Lanes4 d) {
        return static_cast<uint64_t>(_mm256_movemask_pd(_mm256_andnot_pd(d.v, b.v)));
    }
};
#endif

#ifdef __AVX512F__
struct Lanes8 {
    static constexpr int width = 8;
    using Narrower = Lanes4;
    __m512d v;
    [[gnu::always_inline]] static Lanes8 splat(double s) { return {_mm512_set1_pd(s)}; }
    [[gnu::always_inline]] static Lanes8 load(const double* p) { return {_mm512_loadu_pd(p)}; }
    [[gnu::always_inline]] void store(double* p) const { _mm512_storeu_pd(p, v); }
    [[gnu::always_inline]] friend Lanes8 operator+(Lanes8 a, Lanes8 b) {
        return {_mm512_add_pd(a.v, b.v)};
    }
    [[gnu::always_inline]] friend Lanes8 operator-(Lanes8 a, Lanes8 b) {
        return {_mm512_sub_pd(a.v, b.v)};
    }
    [[gnu::always_inline]] friend Lanes8 operator*(Lanes8 a, Lanes8 b) {
        return {_mm512_mul_pd(a.v, b.v)};
    }
    // AVX-512F tests signs only on integers.
    [[gnu::always_inline]] friend uint64_t signOfBNotD(Lanes8 b, Lanes8 d) {
        const __m512i bNotD = _mm512_castpd_si512(b.v) & ~_mm512_castpd_si512(d.v);
        return static_cast<uint64_t>(_mm512_cmplt_epi64_mask(bNotD, _mm512_setzero_si512()));
    }
};
#endif

// The terms of a pair, in the one order every kernel does them, over lanes or over plain
// doubles: the difference of positions and of velocities, b = d.dv and a = |dv|^2.
template <class T>
struct PairTerms {
    T dx, dy, b, a;
};
template <class T>
[[gnu::always_inline]] inline PairTerms<T> pairTerms(T xi, T yi, T vxi, T vyi, T x, T y, T vx,
                                                     T vy) {
    const T dx = xi - x;
    const T dy = yi - y;
    const T dvx = vxi - vx;
    const T dvy = vyi - vy;
    return {dx, dy, dx * dvx + dy * dvy, dvx * dvx + dvy * dvy};
}
// contact - |d|^2: negative apart, positive overlapping.
template <class T>
[[gnu::always_inline]] inline T overlap(const PairTerms<T>& t, T contact) {
    return contact - t.dx * t.dx - t.dy * t.dy;
}
// The discriminant b^2 + a (contact - |d|^2): positive when the paths meet.
template <class T>
[[gnu::always_inline]] inline T discriminant(const PairTerms<T>& t, T contact) {
    return t.b * t.b + t.a * overlap(t, contact);
}

// The first slot of each row: whole rows, then the last `width` partners, some of them a
// second time, to the same bits.
template <int width>
[[gnu::always_inline]] inline int rowStart(int m, int count) {
    return m + width <= count ? m : count - width;
}

// For each of N disks, which partners may approach and meet, one bit each (bit m for partner
// q.first + m), every partner without a branch, and each pair's discriminant in ds. The sign
// bits of b and d cover every pair that approaches (b < 0) and meets (d > 0), and a few more
// (a zero of either sign, a NaN), which the exact test before the root turns away.
template <class W, int N>
[[gnu::always_inline]] inline void candidates(const ContactQuery& q, const int (&disks)[N],
                                              uint64_t (&bits)[N], double (&ds)[N][MAX_PARTICLES]) {
    const int count = q.last - q.first + 1;
    if constexpr (W::width > 1) {
        if (count < W::width) return candidates<typename W::Narrower, N>(q, disks, bits, ds);
    }
    struct Disk {
        W x, y, vx, vy;
    } disk[N];
    for (int k = 0; k < N; ++k) {
        const int slot = disks[k] - 1;
        disk[k] = {W::splat(q.x[slot]), W::splat(q.y[slot]), W::splat(q.vx[slot]),
                   W::splat(q.vy[slot])};
        bits[k] = 0;
    }
    const W contact = W::splat(q.contactDistSq);
    // The partners' slots in the arrays from partner q.first on.
    const int first = q.first - 1;
    for (int m = 0; m < count; m += W::width) {
        const int at = rowStart<W::width>(m, count);
        const W x = W::load(q.x + first + at), y = W::load(q.y + first + at);
        const W vx = W::load(q.vx + first + at), vy = W::load(q.vy + first + at);
        for (int k = 0; k < N; ++k) {
            const PairTerms<W> t =
                pairTerms(disk[k].x, disk[k].y, disk[k].vx, disk[k].vy, x, y, vx, vy);
            const W d = discriminant(t, contact);
            d.store(ds[k] + at);
            bits[k] |= signOfBNotD(t.b, d) << at;
        }
    }
}

// The roots, square root and division (the slow operations), of disk's candidate partners
// only, in the order of the partners, so that equal times go to the lowest. Whether a pair
// approaches, moves relative to the other and meets is tested exactly here (a miss, a graze,
// -0 and a NaN fail). b and a, needed only beside the root, are computed again, to the same
// bits, rather than stored. A disk never meets itself: its b is 0.
[[gnu::always_inline]] inline contact_kernels::Found earliestOfCandidates(const ContactQuery& q,
                                                                          int disk, uint64_t bits,
                                                                          const double* ds) {
    contact_kernels::Found best{HUGE_VAL, 0};
    const double contact = q.contactDistSq;
    const double deep = GUARD_DEEP_OVERLAP * contact;
    const int self = disk - 1, first = q.first - 1;
    const double xi = q.x[self], yi = q.y[self], vxi = q.vx[self], vyi = q.vy[self];
    while (bits != 0) {
        const int m = __builtin_ctzll(bits);
        bits &= bits - 1;
        const int j = first + m;
        const PairTerms<double> t = pairTerms(xi, yi, vxi, vyi, q.x[j], q.y[j], q.vx[j], q.vy[j]);
        const double d = ds[m];
        if (!((t.b < 0) & (t.a > EPS) & (d > 0))) continue;
        const double tau = -(t.b + std::sqrt(d)) / t.a;
        if (tau < 0 && q.passThrough && overlap(t, contact) > deep) continue;
        if (best.time > tau) best = {tau, q.first + m};
    }
    return best;
}

// A kernel: the candidates in lanes of W, then their roots.
template <class W>
[[gnu::always_inline]] inline contact_kernels::Found contactOfOne(const ContactQuery& q) {
    const int disks[1] = {q.self};
    uint64_t bits[1];
    alignas(64) double ds[1][MAX_PARTICLES];
    candidates<W, 1>(q, disks, bits, ds);
    return earliestOfCandidates(q, q.self, bits[0], ds[0]);
}
// Two disks against the same partners: each row of partners read once, the terms of both; the
// two roots' waits overlap.
template <class W>
[[gnu::always_inline]] inline contact_kernels::FoundOfTwo contactOfTwo(const ContactQuery& q,
                                                                       int other) {
    const int disks[2] = {q.self, other};
    uint64_t bits[2];
    alignas(64) double ds[2][MAX_PARTICLES];
    candidates<W, 2>(q, disks, bits, ds);
    return {earliestOfCandidates(q, q.self, bits[0], ds[0]),
            earliestOfCandidates(q, other, bits[1], ds[1])};
}

}  // namespace

}  // namespace gasbox
