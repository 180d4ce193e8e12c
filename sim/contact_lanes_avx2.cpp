// The pair-contact kernel at four lanes, this file compiled for AVX2 (sim/CMakeLists.txt);
// it runs only where the processor has it (contact_lanes.cpp).

#include "sim/contact_lanes_body.h"

#ifdef GASBOX_WIDE_CONTACT_KERNELS
namespace gasbox::contact_kernels {

Found avx2(const ContactQuery& q) {
    return contactOfOne<Lanes4>(q);
}
FoundOfTwo avx2OfTwo(const ContactQuery& q, int other) {
    return contactOfTwo<Lanes4>(q, other);
}

}  // namespace gasbox::contact_kernels
#endif
