// The pair-contact kernel at four lanes, this file compiled for AVX2 (sim/CMakeLists.txt);
// it runs only where the processor has it (contact_lanes.cpp).

#include "sim/contact_lanes_body.h"

#ifdef GASBOX_WIDE_CONTACT_KERNELS
namespace gasbox::contact_kernels {

Found avx2(const ContactQuery& q, double before) {
    return contactOfOne<Lanes4>(q, before);
}
FoundOfTwo avx2OfTwo(const ContactQuery& q, int other, double before) {
    return contactOfTwo<Lanes4>(q, other, before);
}

}  // namespace gasbox::contact_kernels
#endif
