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

// The lanes: every partner's time without a branch, +inf where the pair does not meet (or the
// time is no number), in a loop the compiler spreads over as many lanes as the processor
// target allows; then the first strictly before best, as one pair at a time takes it. The
// operations of each pair are those of contactScalar, in the same order.
template <int LANES>
[[gnu::always_inline]] inline void contactLanes(const ContactQuery& q, double& best,
                                                int16_t& partner) {
    const double contact = q.contactDistSq;
    const double deep = GUARD_DEEP_OVERLAP * contact;
    // Slots in the arrays: disk number less one.
    const int self = q.self - 1, first = q.first - 1;
    const double xi = q.x[self], yi = q.y[self], vxi = q.vx[self], vyi = q.vy[self];
    const double* const px = q.x + first;
    const double* const py = q.y + first;
    const double* const pvx = q.vx + first;
    const double* const pvy = q.vy + first;
    const bool passThrough = q.passThrough;
    const int count = q.last - q.first + 1;
    if (count < 1) return;
    // Room for whole rows of lanes; the slots past the last partner never meet.
    alignas(64) double taus[(MAX_PARTICLES + LANES - 1) / LANES * LANES];
    for (int m = 0; m < count; ++m) {
        const double dx = xi - px[m];
        const double dy = yi - py[m];
        const double dvx = vxi - pvx[m];
        const double dvy = vyi - pvy[m];
        const double b = dx * dvx + dy * dvy;
        const double a = dvx * dvx + dvy * dvy;
        const double rest = contact - dx * dx - dy * dy;
        const double d = b * b + a * rest;
        const double tau = -(b + std::sqrt(d)) / a;
        const bool through = passThrough & (tau < 0) & (rest > deep);
        const bool meet = (b < 0) & (a > EPS) & (d > 0) & !through & (tau < HUGE_VAL);
        taus[m] = meet ? tau : HUGE_VAL;
    }
    const int slots = (count + LANES - 1) / LANES * LANES;
    for (int m = count; m < slots; ++m) taus[m] = HUGE_VAL;
    // The minimum by lanes (no time is a NaN here), then the first slot that holds it.
    double lowest[LANES];
    for (int l = 0; l < LANES; ++l) lowest[l] = taus[l];
    for (int m = LANES; m < slots; m += LANES)
        for (int l = 0; l < LANES; ++l)
            lowest[l] = taus[m + l] < lowest[l] ? taus[m + l] : lowest[l];
    double minimum = lowest[0];
    for (int l = 1; l < LANES; ++l) minimum = lowest[l] < minimum ? lowest[l] : minimum;
    if (!(best > minimum)) return;
    for (int m = 0; m < count; ++m) {
        if (taus[m] == minimum) {
            best = taus[m];
            partner = static_cast<int16_t>(q.first + m);
            return;
        }
    }
}

#ifdef GASBOX_X86_LANES
__attribute__((target("avx512f,prefer-vector-width=512"))) void contactAvx512(const ContactQuery& q,
                                                                              double& best,
                                                                              int16_t& partner) {
    contactLanes<8>(q, best, partner);
}
__attribute__((target("avx2"))) void contactAvx2(const ContactQuery& q, double& best,
                                                 int16_t& partner) {
    contactLanes<4>(q, best, partner);
}
#endif
// Two lanes: what every x86-64 has (and the same body without lanes elsewhere).
void contactSse2(const ContactQuery& q, double& best, int16_t& partner) {
    contactLanes<2>(q, best, partner);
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
