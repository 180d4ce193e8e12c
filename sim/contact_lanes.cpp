#include "sim/contact_lanes.h"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#define GASBOX_X86_LANES 1
#endif

#include "sim/dynamics_limits.h"
#include "sim/gas.h"

namespace gasbox {

namespace {

// One partner at a time: the terms of every partner first, without branches, then the roots
// only for the few pairs that approach and meet. A disk never meets itself: its b is 0.
void contactScalar(const ContactQuery& q, double& best, int16_t& partner) {
    const double contact = q.contactDistSq;
    // Slots in the arrays: disk number less one.
    const int self = q.self - 1, first = q.first - 1, last = q.last - 1;
    const double xi = q.x[self], yi = q.y[self], vxi = q.vx[self], vyi = q.vy[self];
    double bs[MAX_PARTICLES], as[MAX_PARTICLES], ds[MAX_PARTICLES], rests[MAX_PARTICLES];
    for (int j = first; j <= last; ++j) {
        const double dx = xi - q.x[j];
        const double dy = yi - q.y[j];
        const double dvx = vxi - q.vx[j];
        const double dvy = vyi - q.vy[j];
        const double b = dx * dvx + dy * dvy;
        const double a = dvx * dvx + dvy * dvy;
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

// The lanes: which partners approach and meet, every partner without a branch, in a loop the
// compiler spreads over as many lanes as the processor target allows; then the roots (square
// root and division, the slow operations) only for those, in the order of the partners, as
// one pair at a time takes them. The operations of each pair are those of contactScalar, in
// the same order. Each discriminant is kept for the root, which waits on it; b and a, needed
// only after the root, are computed again, to the same bits, rather than stored.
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
        const double dx = xi - px[m];
        const double dy = yi - py[m];
        const double dvx = vxi - pvx[m];
        const double dvy = vyi - pvy[m];
        const double b = dx * dvx + dy * dvy;
        const double a = dvx * dvx + dvy * dvy;
        const double rest = contact - dx * dx - dy * dy;
        const double d = b * b + a * rest;
        ds[m] = d;
        const bool meet = (b < 0) & (a > EPS) & (d > 0);
        meets |= SLOT_BITS.bit[m] & (uint64_t{0} - meet);
    }
    const double deep = GUARD_DEEP_OVERLAP * contact;
    while (meets != 0) {
        const int m = __builtin_ctzll(meets);
        meets &= meets - 1;
        const double dx = xi - px[m];
        const double dy = yi - py[m];
        const double dvx = vxi - pvx[m];
        const double dvy = vyi - pvy[m];
        const double b = dx * dvx + dy * dvy;
        const double a = dvx * dvx + dvy * dvy;
        const double tau = -(b + std::sqrt(ds[m])) / a;
        if (tau < 0 && q.passThrough && contact - dx * dx - dy * dy > deep) continue;
        if (best > tau) {
            best = tau;
            partner = static_cast<int16_t>(q.first + m);
        }
    }
}

#ifdef GASBOX_X86_LANES
__attribute__((target("avx512f,prefer-vector-width=512"))) void contactAvx512(const ContactQuery& q,
                                                                              double& best,
                                                                              int16_t& partner) {
    contactLanes(q, best, partner);
}
__attribute__((target("avx2"))) void contactAvx2(const ContactQuery& q, double& best,
                                                 int16_t& partner) {
    contactLanes(q, best, partner);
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
