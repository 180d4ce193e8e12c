#pragma once
// Boltzmann's H of a gas's velocities, and the hard-disk adiabat: how far a gas is from
// equilibrium, and what an insulated compression keeps.

#include <cstddef>

namespace gasbox::laws {

// A fixed square grid of velocities: cells x cells over [-half, half]^2.
struct VelocityGrid {
    double half = 1.0;
    int cells = 40;
};

// H = sum over the cells of p ln(p / cell area), p the fraction of the n velocities in the
// cell: the grid's estimate of the integral of f ln f. Velocities off the grid count in n only.
double boltzmannH(const double* vx, const double* vy, std::size_t n, const VelocityGrid& grid);
// The same sum for the two-dimensional Maxwell law of variance kT (unit mass) per component,
// each cell's share integrated exactly: the value H falls to at that energy.
double boltzmannHMaxwell(double kT, const VelocityGrid& grid);

// The integral from 0 to eta of (Z - 1) / eta' with Henderson's Z = (1 + eta^2/8)/(1 - eta)^2:
// 9 eta / (8 (1 - eta)) - (7/8) ln(1 - eta), the hard disks' excess entropy per disk (in k).
double hardDiskExcessEntropy(double eta);
// kT A exp(-that): constant along a hard-disk gas's adiabat (kT A for an ideal gas).
double hardDiskAdiabat(double kT, double area, double eta);

}  // namespace gasbox::laws
