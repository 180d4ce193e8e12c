#pragma once
// Boltzmann's H of a gas's velocities, and the hard-disk adiabat: how far a gas is from
// equilibrium, and what an insulated compression keeps.

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The grid of a run's per-frame series: 40 cells a side reaching 6 standard deviations of a
// component at the hottest temperature the run is given.
VelocityGrid seriesGrid(double hottest);

// One frame of a gas of kinds as its series reads it: each kind's disks and those of them left
// of `middle`, and H of the velocities with each kind's times the square root of its mass (to
// unit mass: one Maxwell law for all). `kind` holds each disk's kind, `mass` each kind's mass;
// vx and vy are scaled in place.
struct KindsFrame {
    std::vector<uint32_t> count, left;
    double h = 0.0;
};
KindsFrame kindsFrame(const double* x, double* vx, double* vy, const uint8_t* kind, std::size_t n,
                      const double* mass, std::size_t kinds, double middle,
                      const VelocityGrid& grid);

// The pressure on a wall of this length that took `impulse` over `span` of time.
double wallPressure(double impulse, double length, double span);

// The integral from 0 to eta of (Z - 1) / eta' with Henderson's Z = (1 + eta^2/8)/(1 - eta)^2:
// 9 eta / (8 (1 - eta)) - (7/8) ln(1 - eta), the hard disks' excess entropy per disk (in k).
double hardDiskExcessEntropy(double eta);
// kT A exp(-that): constant along a hard-disk gas's adiabat (kT A for an ideal gas).
double hardDiskAdiabat(double kT, double area, double eta);

}  // namespace gasbox::laws
