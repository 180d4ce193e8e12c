#pragma once
// Where a many-disk run starts: a triangular lattice filling the box.

#include <cstdint>
#include <vector>

namespace gasbox::many {

struct LatticeSites {
    std::vector<double> x, y;
    // The smallest distance between two centres (their images included in a periodic box).
    double spacing = 0.0;
};

// n centres on the rows of a triangular lattice over the box [0, width] x [0, height]: with
// walls the centres span [R, width - R] x [R, height - R], periodic they lie half a step in
// from the edges. Of the row and column counts whose lattice holds n, the one with the widest
// spacing is taken; where it has more sites than n, every (sites / n)-th one is kept, so the
// holes spread evenly.
LatticeSites triangularLattice(uint32_t n, double radius, double width, double height,
                               bool periodic);

}  // namespace gasbox::many
