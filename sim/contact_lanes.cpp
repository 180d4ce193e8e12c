#include "sim/contact_lanes.h"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GASBOX_X86_LANES 1
#endif

#include "sim/gas.h"

namespace gasbox {

namespace {

// One partner at a time: the terms of every partner first, without branches, then the roots
// only for the few pairs that approach and meet. A disk never meets itself: its b is 0.
void contactScalar(const ContactQuery& q, double& best, int16_t& partner) {
    const double contact = q.contactDistSq;
    const double xi = q.x[q.self], yi = q.y[q.self], vxi = q.vx[q.self], vyi = q.vy[q.self];
    double bs[MAX_PARTICLES], as[MAX_PARTICLES], ds[MAX_PARTICLES], rests[MAX_PARTICLES];
    for (int j = q.first; j <= q.last; ++j) {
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
    for (int j = q.first; j <= q.last; ++j) {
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

#ifdef GASBOX_X86_LANES

// The lanes leave a time per partner, +inf where the pair does not meet (or the time is no
// number): the earliest is the first that equals their minimum, taken if strictly before best.
void takeEarliest(const double* taus, int count, int first, double minimum, double& best,
                  int16_t& partner) {
    if (!(best > minimum)) return;
    for (int k = 0; k < count; ++k) {
        if (taus[k] == minimum) {
            best = taus[k];
            partner = static_cast<int16_t>(first + k + 1);
            return;
        }
    }
}

__attribute__((target("avx2"))) void contactAvx2(const ContactQuery& q, double& best,
                                                 int16_t& partner) {
    const __m256d xi = _mm256_set1_pd(q.x[q.self]);
    const __m256d yi = _mm256_set1_pd(q.y[q.self]);
    const __m256d vxi = _mm256_set1_pd(q.vx[q.self]);
    const __m256d vyi = _mm256_set1_pd(q.vy[q.self]);
    const __m256d contact = _mm256_set1_pd(q.contactDistSq);
    const __m256d eps = _mm256_set1_pd(EPS);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d deep = _mm256_set1_pd(GUARD_DEEP_OVERLAP * q.contactDistSq);
    const __m256d inf = _mm256_set1_pd(HUGE_VAL);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256i laneIndex = _mm256_set_epi64x(3, 2, 1, 0);
    alignas(32) double taus[MAX_PARTICLES + 4];
    __m256d lowest = inf;
    const int count = q.last - q.first + 1;
    for (int k = 0; k < count; k += 4) {
        const int j = q.first + k;
        __m256d px, py, pvx, pvy, inside;
        if (count - k >= 4) {
            px = _mm256_loadu_pd(q.x + j);
            py = _mm256_loadu_pd(q.y + j);
            pvx = _mm256_loadu_pd(q.vx + j);
            pvy = _mm256_loadu_pd(q.vy + j);
            inside = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
        } else {
            // The last partners: lanes past them read nothing and never meet.
            const __m256i in = _mm256_cmpgt_epi64(_mm256_set1_epi64x(count - k), laneIndex);
            px = _mm256_maskload_pd(q.x + j, in);
            py = _mm256_maskload_pd(q.y + j, in);
            pvx = _mm256_maskload_pd(q.vx + j, in);
            pvy = _mm256_maskload_pd(q.vy + j, in);
            inside = _mm256_castsi256_pd(in);
        }
        const __m256d dx = _mm256_sub_pd(xi, px);
        const __m256d dy = _mm256_sub_pd(yi, py);
        const __m256d dvx = _mm256_sub_pd(vxi, pvx);
        const __m256d dvy = _mm256_sub_pd(vyi, pvy);
        const __m256d b = _mm256_add_pd(_mm256_mul_pd(dx, dvx), _mm256_mul_pd(dy, dvy));
        const __m256d a = _mm256_add_pd(_mm256_mul_pd(dvx, dvx), _mm256_mul_pd(dvy, dvy));
        const __m256d rest =
            _mm256_sub_pd(_mm256_sub_pd(contact, _mm256_mul_pd(dx, dx)), _mm256_mul_pd(dy, dy));
        const __m256d d = _mm256_add_pd(_mm256_mul_pd(b, b), _mm256_mul_pd(a, rest));
        __m256d meet =
            _mm256_and_pd(_mm256_cmp_pd(b, zero, _CMP_LT_OQ), _mm256_cmp_pd(a, eps, _CMP_GT_OQ));
        meet = _mm256_and_pd(meet, _mm256_cmp_pd(d, zero, _CMP_GT_OQ));
        meet = _mm256_and_pd(meet, inside);
        const __m256d root = _mm256_sqrt_pd(d);
        const __m256d tau = _mm256_div_pd(_mm256_xor_pd(_mm256_add_pd(b, root), sign), a);
        if (q.passThrough) {
            const __m256d through = _mm256_and_pd(_mm256_cmp_pd(tau, zero, _CMP_LT_OQ),
                                                  _mm256_cmp_pd(rest, deep, _CMP_GT_OQ));
            meet = _mm256_andnot_pd(through, meet);
        }
        meet = _mm256_and_pd(meet, _mm256_cmp_pd(tau, inf, _CMP_LT_OQ));
        const __m256d kept = _mm256_blendv_pd(inf, tau, meet);
        _mm256_store_pd(taus + k, kept);
        lowest = _mm256_min_pd(kept, lowest);
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, lowest);
    double minimum = lanes[0];
    for (int l = 1; l < 4; ++l) minimum = lanes[l] < minimum ? lanes[l] : minimum;
    takeEarliest(taus, count, q.first, minimum, best, partner);
}

// g++ 12 takes the intrinsics' own undefined start values for uninitialised variables.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx512f"))) void contactAvx512(const ContactQuery& q, double& best,
                                                      int16_t& partner) {
    const __m512d xi = _mm512_set1_pd(q.x[q.self]);
    const __m512d yi = _mm512_set1_pd(q.y[q.self]);
    const __m512d vxi = _mm512_set1_pd(q.vx[q.self]);
    const __m512d vyi = _mm512_set1_pd(q.vy[q.self]);
    const __m512d contact = _mm512_set1_pd(q.contactDistSq);
    const __m512d eps = _mm512_set1_pd(EPS);
    const __m512d zero = _mm512_setzero_pd();
    const __m512d deep = _mm512_set1_pd(GUARD_DEEP_OVERLAP * q.contactDistSq);
    const __m512d inf = _mm512_set1_pd(HUGE_VAL);
    const __m512i sign = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
    alignas(64) double taus[MAX_PARTICLES + 8];
    __m512d lowest = inf;
    const int count = q.last - q.first + 1;
    for (int k = 0; k < count; k += 8) {
        const int j = q.first + k;
        const int left = count - k;
        // The last partners: lanes past them read nothing and never meet.
        const __mmask8 inside =
            left >= 8 ? static_cast<__mmask8>(0xFF) : static_cast<__mmask8>((1u << left) - 1u);
        const __m512d px = _mm512_maskz_loadu_pd(inside, q.x + j);
        const __m512d py = _mm512_maskz_loadu_pd(inside, q.y + j);
        const __m512d pvx = _mm512_maskz_loadu_pd(inside, q.vx + j);
        const __m512d pvy = _mm512_maskz_loadu_pd(inside, q.vy + j);
        const __m512d dx = _mm512_sub_pd(xi, px);
        const __m512d dy = _mm512_sub_pd(yi, py);
        const __m512d dvx = _mm512_sub_pd(vxi, pvx);
        const __m512d dvy = _mm512_sub_pd(vyi, pvy);
        const __m512d b = _mm512_add_pd(_mm512_mul_pd(dx, dvx), _mm512_mul_pd(dy, dvy));
        const __m512d a = _mm512_add_pd(_mm512_mul_pd(dvx, dvx), _mm512_mul_pd(dvy, dvy));
        const __m512d rest =
            _mm512_sub_pd(_mm512_sub_pd(contact, _mm512_mul_pd(dx, dx)), _mm512_mul_pd(dy, dy));
        const __m512d d = _mm512_add_pd(_mm512_mul_pd(b, b), _mm512_mul_pd(a, rest));
        __mmask8 meet = _mm512_mask_cmp_pd_mask(inside, b, zero, _CMP_LT_OQ);
        meet = _mm512_mask_cmp_pd_mask(meet, a, eps, _CMP_GT_OQ);
        meet = _mm512_mask_cmp_pd_mask(meet, d, zero, _CMP_GT_OQ);
        const __m512d root = _mm512_sqrt_pd(d);
        // Negated by its sign bit, as -x is: 0 - x would give +0 where -x gives -0.
        const __m512d negated = _mm512_castsi512_pd(
            _mm512_xor_si512(_mm512_castpd_si512(_mm512_add_pd(b, root)), sign));
        const __m512d tau = _mm512_div_pd(negated, a);
        if (q.passThrough) {
            const __mmask8 through = _mm512_mask_cmp_pd_mask(
                _mm512_cmp_pd_mask(tau, zero, _CMP_LT_OQ), rest, deep, _CMP_GT_OQ);
            meet = static_cast<__mmask8>(meet & ~through);
        }
        meet = _mm512_mask_cmp_pd_mask(meet, tau, inf, _CMP_LT_OQ);
        const __m512d kept = _mm512_mask_blend_pd(meet, inf, tau);
        _mm512_store_pd(taus + k, kept);
        lowest = _mm512_min_pd(kept, lowest);
    }
    alignas(64) double lanes[8];
    _mm512_store_pd(lanes, lowest);
    double minimum = lanes[0];
    for (int l = 1; l < 8; ++l) minimum = lanes[l] < minimum ? lanes[l] : minimum;
    takeEarliest(taus, count, q.first, minimum, best, partner);
}
#pragma GCC diagnostic pop

#endif

ContactKernel widestKernel() {
#ifdef GASBOX_X86_LANES
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return ContactKernel::Avx512;
    if (__builtin_cpu_supports("avx2")) return ContactKernel::Avx2;
#endif
    return ContactKernel::Scalar;
}

bool available(ContactKernel k) {
    switch (k) {
        case ContactKernel::Scalar:
            return true;
        case ContactKernel::Avx2:
            return widestKernel() != ContactKernel::Scalar;
        case ContactKernel::Avx512:
            return widestKernel() == ContactKernel::Avx512;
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
#ifdef GASBOX_X86_LANES
    if (activeKernel == ContactKernel::Avx512) return contactAvx512(q, best, partner);
    if (activeKernel == ContactKernel::Avx2) return contactAvx2(q, best, partner);
#endif
    contactScalar(q, best, partner);
}

}  // namespace gasbox
