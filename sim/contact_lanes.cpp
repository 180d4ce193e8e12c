#include "sim/contact_lanes.h"

#include "platform/base/checks.h"
#include "sim/contact_lanes_body.h"

namespace gasbox {

namespace contact_kernels {

// The processor every build runs on: one pair at a time, and SSE2's two lanes on x86-64.
Found scalar(const ContactQuery& q) {
    return contactOfOne<Lanes1>(q);
}
FoundOfTwo scalarOfTwo(const ContactQuery& q, int other) {
    return contactOfTwo<Lanes1>(q, other);
}
#ifdef GASBOX_WIDE_CONTACT_KERNELS
Found sse2(const ContactQuery& q) {
    return contactOfOne<Lanes2>(q);
}
FoundOfTwo sse2OfTwo(const ContactQuery& q, int other) {
    return contactOfTwo<Lanes2>(q, other);
}
#endif

}  // namespace contact_kernels

namespace {

// The widest lanes the processor has. Without them (WebAssembly) one pair at a time.
ContactKernel widestKernel() {
#ifdef GASBOX_WIDE_CONTACT_KERNELS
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

// A kernel's earliest contact kept if it comes strictly before `before`: the same as taking
// the partners one by one against `before`, as the first of the earliest times wins either way.
Contact contactOf(const contact_kernels::Found& found, double before) {
    if (!(before > found.time)) return {before, Partner()};
    return {found.time, Partner::disk(static_cast<int16_t>(found.partner))};
}

}  // namespace

ContactKernel activeContactKernel() {
    return activeKernel;
}

bool selectContactKernel(ContactKernel k) {
    if (!available(k)) return false;
    activeKernel = k;
    return true;
}

Contact earliestContactLanes(const ContactQuery& q, double before) {
    if (q.last < q.first) return {before, Partner()};
    GASBOX_EXPECT(q.last - q.first < MAX_PARTICLES);
    using namespace contact_kernels;
    switch (activeKernel) {
#ifdef GASBOX_WIDE_CONTACT_KERNELS
        case ContactKernel::Avx512:
            return contactOf(avx512(q), before);
        case ContactKernel::Avx2:
            return contactOf(avx2(q), before);
        case ContactKernel::Sse2:
            return contactOf(sse2(q), before);
#endif
        default:
            return contactOf(scalar(q), before);
    }
}

ContactsOfTwo earliestContactLanesOfTwo(const ContactQuery& q, int other, double before) {
    if (q.last < q.first) return {{before, Partner()}, {before, Partner()}};
    GASBOX_EXPECT(q.last - q.first < MAX_PARTICLES);
    using namespace contact_kernels;
    FoundOfTwo found;
    switch (activeKernel) {
#ifdef GASBOX_WIDE_CONTACT_KERNELS
        case ContactKernel::Avx512:
            found = avx512OfTwo(q, other);
            break;
        case ContactKernel::Avx2:
            found = avx2OfTwo(q, other);
            break;
        case ContactKernel::Sse2:
            found = sse2OfTwo(q, other);
            break;
#endif
        default:
            found = scalarOfTwo(q, other);
    }
    return {contactOf(found.self, before), contactOf(found.other, before)};
}

}  // namespace gasbox
