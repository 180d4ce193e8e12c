/*
 * Words a many-disk start's box for the refusals, passes the start on to the checks in laws, and
 * finds by bisection how large a radius or packing the triangular lattice still holds. Both limits
 * share one search and one test: the first varies the radius in a fixed box, the second fixes the
 * radius at 1 and resizes a square box. The wording depends on which options were typed, since two
 * of them fill the same fields.
 */
#include "cli/many_start.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/many/lattice.h"
#include "sim/many/many_gas.h"

namespace gasbox::cli {

namespace {

std::string format(const char* fmt, double v) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, v);
    return text;
}

// Whether the lattice start holds n disks of radius r in the box.
bool latticeHolds(uint32_t n, double r, double width, double height, bool periodic) {
    // Written as !(a >= b) so that a NaN side is refused too. A periodic box skips this and is
    // judged by the spacing alone.
    if (!periodic && (!(width >= 2 * r) || !(height >= 2 * r))) return false;
    return many::triangularLattice(n, r, width, height, periodic).spacing >= 2 * r;
}

// The largest x in (0, hi) for which holds(x), holds being true below some x and false above.
template <typename Holds>
double largestHeld(double hi, Holds&& holds) {
    // Forty halvings leave a bracket of hi / 2^40, about 1e-10 for hi = 128. Returning lo gives a
    // value that passed the test, or 0 if none did.
    double lo = 0.0;
    for (int k = 0; k < 40; ++k) {
        const double mid = (lo + hi) / 2;
        (holds(mid) ? lo : hi) = mid;
    }
    return lo;
}

}  // namespace

std::string boxOrigin(const SimOptions& o) {
    if (o.wasGiven("--packing")) return "--packing " + format("%g", o.packing);
    if (o.boxWidth == 0) return "the 256 x 256 box";
    // Both box options fill the same two fields, so the list of given options has to tell them
    // apart.
    if (!o.wasGiven("--box")) return "--box-side " + format("%g", o.boxWidth);
    return "--box " + format("%g", o.boxWidth) + " " + format("%g", o.boxHeight);
}

std::string boxPhrase(const SimOptions& o, double width, double height) {
    if (o.wasGiven("--packing"))
        return "the box of --packing " + format("%g", o.packing) + " (side " +
               format("%.3g", width) + ")";
    const std::string box = format("%g", width) + " x " + format("%g", height);
    if (o.boxWidth == 0) return "the box " + box;
    return "the box " + box + (o.wasGiven("--box") ? " of --box" : " of --box-side");
}

platform::Result<void> roomToMove(const SimOptions& o, const ManyStart& s) {
    return laws::roomToMove(s, boxOrigin(o));
}

platform::Result<void> frameWorkload(const SimOptions& o, const ManyStart& s) {
    laws::WorkloadNames names;
    if (o.wasGiven("--kT")) names.kT = "--kT", names.kTValue = o.kT;
    if (o.wasGiven("--energy")) names.energy = "--energy", names.energyValue = o.energy;
    if (o.wasGiven("--frame-time")) names.frameTime = "--frame-time";
    names.box = boxOrigin(o);
    return laws::frameWorkload(s, names);
}

double latticeRadiusLimit(uint32_t n, double width, double height, bool periodic) {
    return largestHeld(std::min(width, height) / 2,
                       [&](double r) { return latticeHolds(n, r, width, height, periodic); });
}

double latticePackingLimit(uint32_t n, bool periodic) {
    // The packing does not depend on the scale: disks of R = 1.
    return largestHeld(0.9069, [&](double eta) {
        const double side = many::boxSideFor(n, 1.0, eta);
        return side > 0 && latticeHolds(n, 1.0, side, side, periodic);
    });
}

}  // namespace gasbox::cli
