// The pair-contact kernel at eight lanes, this file compiled for AVX-512F (sim/CMakeLists.txt);
// it runs only where the processor has it (contact_lanes.cpp).

#include "sim/contact_lanes_body.h"

#ifdef GASBOX_WIDE_CONTACT_KERNELS
namespace gasbox::contact_kernels {

Found avx512(const ContactQuery& q) {
    return contactOfOne<Lanes8>(q);
}
FoundOfTwo avx512OfTwo(const ContactQuery& q, int other) {
    return contactOfTwo<Lanes8>(q, other);
}

}  // namespace gasbox::contact_kernels
#endif
