#pragma once
// The pair-contact times of one disk against a run of partners, several partners at a time.
// Every lane does each pair's operations in the same order as one pair alone would, and IEEE
// arithmetic (with square root and division) gives the same bits in every lane, so the result
// does not depend on how many lanes the processor has.

#include <cstdint>

#include "sim/partner.h"

namespace gasbox {

struct ContactQuery {
    // The disks' arrays, disk 1 first; the disk itself is disk number `self`, the partners
    // disks first..last (disk numbers, as everywhere in the gas).
    const double* x;
    const double* y;
    const double* vx;
    const double* vy;
    int self;
    int first;
    int last;
    double contactDistSq;  // > 0
    bool passThrough;      // the run has jammed: deep overlaps pass through
};

// A disk's earliest contact: its time and its partner, none when no contact came first.
struct Contact {
    double time;
    Partner partner;
};
struct ContactsOfTwo {
    Contact self, other;
};

// The earliest contact of q.self strictly before `before` (its time is then `before`, no
// partner); equal times go to the lowest partner.
Contact earliestContactLanes(const ContactQuery& q, double before);

// The same for two disks at once, q.self and disk `other` (not q.self), against the same
// partners. One pass over the partners serves both, and the two roots' waits overlap; the same
// bits as two calls.
ContactsOfTwo earliestContactLanesOfTwo(const ContactQuery& q, int other, double before);

// Which kernel runs: the widest the processor has, unless a test asks for another.
// Sse2 is the lanes' body at two lanes (every x86-64 processor).
enum class ContactKernel { Scalar, Avx2, Avx512, Sse2 };
ContactKernel activeContactKernel();
// False when the processor lacks the kernel; the active one is then unchanged.
bool selectContactKernel(ContactKernel k);

}  // namespace gasbox
